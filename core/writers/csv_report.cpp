// CSV records made from the rows of each report; numbers stay plain numbers,
// everything else is text.
#include "csv_report.h"

#include "call_time.h"
#include "file_names.h"
#include "findings_text.h"
#include "item_numbers.h"
#include "number_text.h"
#include "report_rows.h"

#include <algorithm>


namespace {

constexpr std::string_view RecordEnd = "\r\n";

// A two-value item's id ends in the names of its two values.
struct PairNames {
    std::string_view suffix;
    std::string_view first;
    std::string_view second;
};

// No suffix here ends in another, so the order of the entries does not matter. The last one has no
// leading underscore: an id that is just protocol_compression leaves an empty base and gives the
// plain columns protocol and compression.
constexpr PairNames PairSuffixes[] = {
    {"_tx_rx", "_tx", "_rx"},
    {"_round_trip_far", "_round_trip", "_far"},
    {"_near_far", "_near", "_far"},
    {"_caller_answer", "_caller", "_answer"},
    {"_last_init", "_last", "_init"},
    {"_requested_granted", "_requested", "_granted"},
    {"_cm_jm", "_cm", "_jm"},
    {"protocol_compression", "protocol", "compression"},
};

// A row without a label has no column. Both the header and the records ask this, which keeps their
// fields in step.
bool reported_item(std::size_t row) { return KeyTable[row].label != nullptr; }

bool two_values(std::size_t row) { return KeyTable[row].key2 != NoKey; }

void add_item_columns(std::vector<std::string>& columns, std::size_t row)
{
    const std::string_view id = KeyTable[row].id;
    if (!two_values(row)) {
        columns.emplace_back(id);
        return;
    }
    for (const PairNames& names : PairSuffixes) {
        if (id.ends_with(names.suffix)) {
            // An id x_last_init loses the 10 characters of _last_init, and the base x then gives
            // x_last and x_init.
            const std::string base(id.substr(0, id.size() - names.suffix.size()));
            columns.push_back(base + std::string(names.first));
            columns.push_back(base + std::string(names.second));
            return;
        }
    }
    columns.push_back(std::string(id) + "_1");   // a new item whose id names no pair
    columns.push_back(std::string(id) + "_2");
}

void append_number(std::string& out, std::uint64_t n)
{
    NumberRoom digits;
    out += number_text(n, digits);
}

void append_value(std::string& out, std::size_t row, std::string_view shown)
{
    // The caller has already written the comma, so a missing value still holds its place as an
    // empty field.
    if (shown == MissingValue)
        return;
    // A number skips the rules for text: one that begins with '-' gets no apostrophe and stays a
    // number for the spreadsheet.
    const std::string_view number = item_number(row, shown);
    if (!number.empty())
        out += number;
    else
        append_csv_text(out, shown);
}

} // namespace

const std::vector<std::string>& csv_columns()
{
    // Built on the first call and shared by all later ones; write_header relies on getting the
    // same vector each time.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names = {"report", "file", "line", "time", "context", "ok"};
        // end_report walks the rows in this same order with the same tests, so a change to one
        // loop needs the same change in the other.
        for (std::size_t row = 0; row < KeyRowCount; ++row)
            if (reported_item(row))
                add_item_columns(names, row);
        names.emplace_back("messages");
        for (const char* name : {"end", "cause", "cause_code"})
            names.emplace_back(name);
        return names;
    }();
    return columns;
}

void append_csv_text(std::string& out, std::string_view field, bool utf8)
{
    const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos;
    // Judged on the first byte of the field as given. The apostrophe goes inside the quotes: =1,2
    // becomes "'=1,2".
    const bool formula = !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos;
    if (quote)
        out += '"';
    if (formula)
        out += '\'';
    // Runs of bytes that stand for themselves are copied whole.
    const auto special = [utf8](char c) { return c == '"' || (!utf8 && static_cast<unsigned char>(c) >= 0x80); };
    while (!field.empty()) {
        const auto stop = std::find_if(field.begin(), field.end(), special);
        out.append(field.begin(), stop);
        if (stop == field.end())
            break;
        const auto byte = static_cast<unsigned char>(*stop);
        if (byte == '"') {
            out += "\"\"";
        } else {
            // Two bytes of UTF-8 carry the value: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
            // 0xA9.
            out += static_cast<char>(0xC0 | byte >> 6);
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
        // Drops the copied run and the one byte just handled, so each turn shortens the field.
        field.remove_prefix(static_cast<std::size_t>(stop - field.begin()) + 1);
    }
    if (quote)
        out += '"';
}

void CsvWriter::write_header()
{
    // Several calls lead here, and the flag is not cleared between inputs: a run over many logs
    // has one header.
    if (headerWritten_)
        return;
    headerWritten_ = true;
    std::string header(Utf8ByteOrderMark);
    for (const std::string& name : csv_columns()) {
        // Compares addresses, not texts, so only the first column goes without a comma.
        if (&name != &csv_columns().front())
            header += ',';
        header += name;
    }
    // The records add their field when findings() gives a pointer; the two conditions must agree,
    // or header and records differ in length.
    if (findings_asked())
        header += ",findings";
    header += RecordEnd;
    out_.bytes(header);
}

void CsvWriter::begin_report(const ReportHead& head)
{
    CallGatheringWriter::begin_report(head);
    // Only the flags are cleared. values_ may still hold texts of an earlier report, so read it
    // only where reported_ is set.
    reported_ = {};
    messages_.clear();
}

void CsvWriter::message(LinePieces text, std::uint64_t line)
{
    CallGatheringWriter::message(text, line);
    // The line feed between two messages makes append_csv_text put the whole field in quotes.
    if (!messages_.empty())
        messages_ += '\n';
    for (std::string_view piece : text)
        messages_ += piece;
}

void CsvWriter::row(const ReportRow& r, const DecodeSlots& slots)
{
    CallGatheringWriter::row(r, slots);
    reported_[r.row] = true;
    // The texts are copied, to last until end_report. A row that comes twice in a report keeps its
    // later values.
    values_[r.row][0] = r.first;
    values_[r.row][1] = r.second;
}

void CsvWriter::end_report(const ReportHead& head)
{
    write_header();
    const CallRow& call = call_.end(head);
    std::string& out = record_;
    out.clear();
    append_number(out, head.number);
    out += ',';
    name_.clear();
    // The name is made UTF-8 first and then passed with utf8 set; without that flag each of its
    // bytes from 0x80 up would be encoded a second time.
    append_utf8_name(name_, head.file);
    append_csv_text(out, name_, true);
    out += ',';
    append_number(out, head.line);
    out += ',';
    char time[CallTimeTextSize];
    // A time without its year ("--12-21T...") begins like a formula: it goes
    // through the rule for text.
    append_csv_text(out, iso_time(call.time, time));
    out += ',';
    // With the dots in front, a cut context never begins like a formula, whatever its own first
    // character is.
    if (head.contextCut)
        append_csv_text(out, "..." + std::string(head.context));
    else
        append_csv_text(out, head.context);   // as it stands: no copy for each report
    out += head.ok ? ",yes" : ",no";
    for (std::size_t row = 0; row < KeyRowCount; ++row) {
        if (!reported_item(row))
            continue;
        // The comma comes before the test for a reported row, so an item the report lacks still
        // fills its one or two columns with empty fields.
        for (std::size_t slot = 0; slot < (two_values(row) ? 2U : 1U); ++slot) {
            out += ',';
            if (reported_[row])
                append_value(out, row, values_[row][slot]);
        }
    }
    out += ',';
    append_csv_text(out, messages_);
    out += ',';
    out += call_end_word(call);
    out += ',';
    append_csv_text(out, call_cause_text(call));
    out += ',';
    // The test is for a cause being there, not for its value: a code of 0 is written as 0.
    if (call.cause)
        append_number(out, *call.cause);
    if (const Findings* found = findings()) {
        out += ',';
        append_csv_text(out, findings_field(*found));
    }
    out += RecordEnd;
    out_.bytes(out);
}

void CsvWriter::end_input(std::uint64_t) { write_header(); }
