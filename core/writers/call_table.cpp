// Calls as rows: the values a call view needs are taken from the rows of the
// report as they pass, then shown through short names and fixed columns.
#include "call_table.h"

#include "file_names.h"
#include "findings_text.h"
#include "key_rows.h"
#include "item_numbers.h"
#include "key_table.h"
#include "line_output.h"
#include "number_text.h"
#include "report_rows.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns a report into a CallRow and the row into text. CallRowBuilder starts from a blank row,
// picks values out of the messages and rows as they pass, and takes the rest from the head at the
// end; call_cell then makes the text of one column, which table lines and keys share.
// CallTableWriter writes the header once, one line per finished call, and a summary from the
// counts CallSummary gathers. Cell texts may point into the call or into the caller's room, so
// both must outlive their use.
std::optional<std::uint16_t> coded(const CodeEntry* table, std::string_view shown)
{
    return shown == MissingValue ? std::nullopt : code_of(table, shown);
}

// The row number is kept with the texts because pair_number needs it to read them as numbers. A
// second row of the same kind replaces the first.
void take_pair(CallPair& pair, const ReportRow& r)
{
    pair.present = true;
    pair.row = r.row;
    pair.first = r.first;
    pair.second = r.second;
}

std::string_view copy_into(CallCellText& room, std::initializer_list<std::string_view> parts)
{
    std::size_t n = 0;
    for (std::string_view part : parts) {
        // Takes only what still fits, so a text too long for the room is cut and never written
        // past its end. The result has no closing zero; its length is in the view.
        const std::size_t take = std::min(part.size(), sizeof room.text - n);
        if (take != 0)
            std::memcpy(room.text + n, part.data(), take);
        n += take;
    }
    return std::string_view(room.text, n);
}

std::string_view number_cell(std::uint64_t n, CallCellText& room)
{
    // The digits live only in this function, so they are copied into the caller's room before it
    // returns.
    NumberRoom digits;
    return copy_into(room, {number_text(n, digits)});
}

// A pair neither of whose values the report gives is one NA, as a row
// without values is.
std::string_view pair_cell(const CallPair& pair, CallCellText& room)
{
    if (!pair.present || (pair.first == MissingValue && pair.second == MissingValue))
        return MissingValue;
    // One missing half is still shown in its place: 33600 without a second value gives "33600/NA".
    return copy_into(room, {pair.first, "/", pair.second});
}

std::string_view code_cell(const ShortName* names, std::size_t count, const std::optional<std::uint16_t>& code)
{
    // A code that has no short name shows as NA, just like a missing one.
    const char* name = code ? short_name(names, count, *code) : nullptr;
    return name ? name : MissingValue;
}

// The stamp when the context holds one; else the context itself, its end
// (nearest the marker) kept when it is wider than the column.
std::string_view time_cell(const CallRow& call, CallCellText& room)
{
    if (call.time.found) {
        char text[CallTimeTextSize];
        return copy_into(room, {table_time(call.time, text)});
    }
    if (call.context.empty() && !call.contextCut)
        return MissingValue;
    // The column's enum value serves as its index here, so CallColumns must list Time at the same
    // place as the enum does.
    constexpr std::size_t Width = CallColumns[static_cast<std::size_t>(CallColumn::Time)].width;
    constexpr std::string_view Cut = "...";
    const std::string_view context = call.context;
    if (context.size() <= Width && !call.contextCut)
        return context;
    // With a width of 19, a context of 30 characters becomes "..." and its last 16. A context of
    // 10 that was already cut when it was read keeps all 10 after the dots.
    const std::size_t keep = std::min(context.size(), Width - Cut.size());
    return copy_into(room, {Cut, context.substr(context.size() - keep)});
}

std::string_view notes_cell(const CallRow& call, CallCellText& room)
{
    const std::string_view cut = call.ok ? "" : NoOkNote;
    const std::string_view split = call.splitRecord ? SplitNote : "";
    return copy_into(room, {cut, !cut.empty() && !split.empty() ? ", " : "", split});
}

void append_number(std::string& out, std::uint64_t n)
{
    NumberRoom digits;
    out += number_text(n, digits);
}

const CallColumnFormat& column_format(CallColumn column)
{
    for (const CallColumnFormat& format : CallColumns)
        if (format.column == column)
            return format;
    return CallColumns.back();
}

// The cells of columns, each padded to its width, one blank between; the
// trailing blanks cut.
void append_table_line(std::string& line, const auto& columns, const auto& cellOf)
{
    bool first = true;
    for (const CallColumn column : columns) {
        const CallColumnFormat& format = column_format(column);
        const std::string_view cell = cellOf(format);
        if (!first)
            line += ' ';
        first = false;
        // A cell wider than its column is written whole and pushes the rest of the line to the
        // right; the comparison keeps the unsigned subtraction from wrapping around.
        const std::size_t pad = format.width > cell.size() ? format.width - cell.size() : 0;
        if (format.rightAligned)
            line.append(pad, ' ');
        append_shown_name(line, cell);
        if (!format.rightAligned)
            line.append(pad, ' ');
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
}

// The full table's columns as a plain list, so that append_table_line takes them in the same way
// as WhyTableColumns.
constexpr auto AllColumns = [] {
    std::array<CallColumn, CallColumns.size()> columns{};
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = CallColumns[i].column;
    return columns;
}();

// The file's name, its end kept (the name itself rather than its folders),
// padded to its column.
void append_file_cell(std::string& line, std::string_view name)
{
    const std::size_t start = line.size();
    if (name.size() > CallFileWidth) {
        line += "...";
        // Three dots and the last 13 characters fill the 16 of the column.
        name = name.substr(name.size() - (CallFileWidth - 3));
    }
    append_shown_name(line, name);
    // The line grows to the column's end plus one blank. Where the shown name came out longer than
    // the column, the maximum still leaves that blank after it.
    line.resize(std::max(line.size(), start + CallFileWidth) + 1, ' ');
}

// The Why cell stands after the Cause column of the findings' table, and is
// cut to the rest of the line.
constexpr std::size_t WhyAt = [] {
    std::size_t at = 0;
    for (const CallColumn column : WhyTableColumns)
        for (const CallColumnFormat& format : CallColumns)
            if (format.column == column)
                at += format.width + 1;
    return at;
}();
static_assert(WhyAt + CallFileWidth + 1 + 30 < TableWidth, "the Why cell needs room");
constexpr std::string_view Cut = "...";

// columnsAt: where the table's own columns begin (after a File column).
void append_why_cell(std::string& line, std::string_view notes, std::string_view why, std::size_t columnsAt)
{
    // Brings back the blanks that append_table_line cut from the end, or adds a single one when
    // the columns ran past the place of the Why cell.
    line.resize(std::max(line.size() + 1, columnsAt + WhyAt), ' ');
    std::string cell(notes);
    if (!notes.empty())
        cell += "; ";
    cell += why;
    if (line.size() + cell.size() > TableWidth) {
        // Leaves room for the dots so that the line ends at the table's width: from 82, a cell of
        // 60 characters is cut to 47 and the dots bring it to 132.
        cell.resize(TableWidth - line.size() - Cut.size());
        cell += Cut;
    }
    append_shown_name(line, cell);
}

} // namespace

std::optional<CallEnd> call_end(const CallRow& call)
{
    // A code without an entry among the cause names counts as no cause, so such a call is neither
    // normal nor failed.
    const CauseName* name = call.cause ? cause_name(*call.cause) : nullptr;
    return name ? std::optional<CallEnd>(name->end) : std::nullopt;
}

std::string_view pair_number(const CallPair& pair, Slot slot)
{
    return pair.present ? item_number(pair.row, slot == Slot::First ? pair.first : pair.second) : std::string_view();
}

std::string_view call_end_word(const CallRow& call)
{
    const auto end = call_end(call);
    return !end ? std::string_view() : *end == CallEnd::Normal ? NormalEndWord : FailedEndWord;
}

std::string_view call_cause_text(const CallRow& call)
{
    const CauseName* name = call.cause ? cause_name(*call.cause) : nullptr;
    return name ? name->text : std::string_view();
}

// Numbers, pairs and notes are built from the start of room, so a second call with the same room
// overwrites the first cell's text. Use or copy a cell before asking for the next, or give each
// its own room.
std::string_view call_cell(const CallRow& call, CallColumn column, CallCellText& room)
{
    switch (column) {
    case CallColumn::Report: return number_cell(call.report, room);
    case CallColumn::Line: return number_cell(call.line, room);
    case CallColumn::Time: return time_cell(call, room);
    case CallColumn::Setup: return code_cell(SetupShortNames, std::size(SetupShortNames), call.setup);
    case CallColumn::TxModulation:
        return code_cell(ModulationShortNames, std::size(ModulationShortNames), call.txModulation);
    case CallColumn::RxModulation:
        return code_cell(ModulationShortNames, std::size(ModulationShortNames), call.rxModulation);
    case CallColumn::TxRate: return pair_cell(call.txRate, room);
    case CallColumn::RxRate: return pair_cell(call.rxRate, room);
    case CallColumn::Retrains: return pair_cell(call.retrains, room);
    case CallColumn::Renegs: return pair_cell(call.renegs, room);
    case CallColumn::End: {
        const auto end = call_end(call);
        return !end ? MissingValue : *end == CallEnd::Normal ? NormalEnd : AbnormalEnd;
    }
    case CallColumn::Cause: {
        const std::string_view text = call_cause_text(call);
        return text.empty() ? MissingValue : text;
    }
    case CallColumn::Notes: return notes_cell(call, room);
    }
    return {};
}

void CallSummary::add(const CallRow& call)
{
    ++calls_;
    // These two are counted before the return below, so they include calls without a known cause.
    noOk_ += !call.ok;
    split_ += call.splitRecord;
    const auto end = call_end(call);
    if (!end)
        return;
    if (*end == CallEnd::Normal) {
        ++normal_;
        return;
    }
    ++abnormal_;
    // A known end means that the cause is set and has a name, so neither needs another check. The
    // count's index is the entry's distance from the start of CauseShortNames, which relies on
    // cause_name returning an entry of that very array.
    const CauseName* name = cause_name(*call.cause);
    ++byCause_[static_cast<std::size_t>(name - CauseShortNames)];
}

std::string CallSummary::text() const
{
    std::string out;
    append_number(out, calls_);
    out += calls_ == 1 ? " call: " : " calls: ";
    append_number(out, abnormal_);
    out += ' ';
    out += AbnormalEnd;
    if (abnormal_ != 0) {
        // The causes by how often they occurred, then in table order.
        std::array<std::size_t, std::size(CauseShortNames)> order;
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return byCause_[a] != byCause_[b] ? byCause_[a] > byCause_[b] : a < b;
        });
        out += " (";
        // The counts are in falling order, so the first zero ends the list.
        for (std::size_t i = 0; i < order.size() && byCause_[order[i]] != 0; ++i) {
            if (i != 0)
                out += ", ";
            out += CauseShortNames[order[i]].text;
            out += ' ';
            append_number(out, byCause_[order[i]]);
        }
        out += ')';
    }
    out += ", ";
    append_number(out, normal_);
    out += ' ';
    out += NormalEnd;
    out += ", ";
    // Calls without a known cause have no counter of their own: 4 calls with 2 failed and 0 normal
    // leave 2.
    append_number(out, calls_ - normal_ - abnormal_);
    out += " without cause";
    if (noOk_ != 0) {
        out += "; ";
        append_number(out, noOk_);
        out += " without OK";
    }
    if (split_ != 0) {
        // The semicolon opens the remarks; a comma follows only if the count without OK has
        // already opened them.
        out += noOk_ != 0 ? ", " : "; ";
        append_number(out, split_);
        out += split_ == 1 ? " split record" : " split records";
    }
    return out;
}

void CallRowBuilder::begin(const ReportHead& head)
{
    // Assigned from a blank row, not moved: the texts keep their room from
    // one report to the next.
    static const CallRow Blank;
    call_ = Blank;
    call_.report = head.number;
}

void CallRowBuilder::message(LinePieces text)
{
    // The ending may stand in several pieces: compared from the back.
    std::string_view want = SplitRecordMessageEnd;
    // Each piece is matched with the end of what is still wanted, and the matched part is dropped.
    // For an ending "abc" in the pieces "xa" and "bc", "bc" leaves "a", which the end of "xa" then
    // matches. An empty piece matches nothing and is passed over.
    for (auto piece = text.rbegin(); piece != text.rend() && !want.empty(); ++piece) {
        const std::size_t n = std::min(piece->size(), want.size());
        if (piece->substr(piece->size() - n) != want.substr(want.size() - n))
            return;
        want.remove_suffix(n);
    }
    // One such message is enough; later ones do not clear the mark, only begin() does.
    if (want.empty())
        call_.splitRecord = true;
}

void CallRowBuilder::row(const ReportRow& r)
{
    switch (r.row) {
    case SetupRow: call_.setup = coded(CallSetupResultCodes, r.first); break;
    case NegotiationRow:
        call_.txModulation = coded(NegotiationCodes, r.first);
        call_.rxModulation = coded(NegotiationCodes, r.second);
        break;
    case TxRateRow: take_pair(call_.txRate, r); break;
    case RxRateRow: take_pair(call_.rxRate, r); break;
    case RetrainsRow: take_pair(call_.retrains, r); break;
    case RenegsRow: take_pair(call_.renegs, r); break;
    case CauseRow: call_.cause = coded(TerminationCauseCodes, r.first); break;
    default: break;
    }
}

// Returns the builder's own row, which the next begin() blanks; a caller that needs it longer must
// copy it.
const CallRow& CallRowBuilder::end(const ReportHead& head)
{
    call_.report = head.number;
    call_.line = head.line;
    call_.file = head.file;
    call_.context = head.context;
    call_.contextCut = head.contextCut;
    // Sets yearFrom as well, through the pointer.
    call_.time = call_time_of(head.context, head.year, &call_.yearFrom);
    call_.ok = head.ok;
    return call_;
}

std::string call_table_header()
{
    std::string line;
    append_table_line(line, AllColumns, [](const CallColumnFormat& format) { return format.title; });
    return line;
}

namespace {

void append_call_table_line(std::string& line, const CallRow& call, const auto& columns)
{
    // One room serves the whole line because each cell is appended before the next is made.
    CallCellText room;
    append_table_line(line, columns,
                      [&](const CallColumnFormat& format) { return call_cell(call, format.column, room); });
}

} // namespace

std::string call_table_line(const CallRow& call)
{
    std::string line;
    append_call_table_line(line, call, AllColumns);
    return line;
}

std::string call_table_key(const CallRow& call)
{
    constexpr std::array<CallColumn, 3> Key = {CallColumn::Report, CallColumn::Line, CallColumn::Time};
    // A key is found only while both tables begin with the same three columns; a column put before
    // Time in either one must be put into Key too.
    static_assert(Key[2] == WhyTableColumns[2] && Key[2] == CallColumns[2].column);
    std::string line;
    append_call_table_line(line, call, Key);
    return line;
}

bool is_call_table_line(std::string_view line, std::string_view key)
{
    constexpr std::size_t AfterFile = CallFileWidth + 1;
    // The length is tested first, as substr throws when asked to start beyond the end. The key is
    // looked for at the start or after the 17 characters of a File column.
    return line.starts_with(key) || (line.size() > AfterFile && line.substr(AfterFile).starts_with(key));
}

void CallTableWriter::end_report(const ReportHead& head)
{
    const CallRow& call = call_.end(head);
    // Does nothing when begin_run has already written the header; otherwise it must come before
    // the input's name line.
    write_header();
    const std::string_view name = file_of(call);
    line_.clear();
    if (fileColumn_) {
        // A call without a file name still fills the column, so the columns after it stay aligned.
        append_file_cell(line_, name.empty() ? std::string_view("-") : name);
    } else if (!headingWritten_ && !name.empty()) {
        // The name is written with the input's first call that gets here, so an input whose calls
        // were all filtered out has no name line.
        std::string line;
        append_shown_name(line, name);
        line += ':';
        write_line(line);
    }
    headingWritten_ = true;
    if (const Findings* found = findings()) {
        // The notes have a room of their own, as their text must last until the Why cell is put
        // together.
        CallCellText notes;
        append_call_table_line(line_, call, WhyTableColumns);
        append_why_cell(line_, call_cell(call, CallColumn::Notes, notes), findings_cell(*found),
                        columns_at());
    } else {
        append_call_table_line(line_, call, AllColumns);
    }
    write_line(line_);
    summary_.add(call);
}

void CallTableWriter::write_header()
{
    if (headerWritten_)
        return;
    std::string header;
    if (fileColumn_)
        append_file_cell(header, CallFileTitle);
    // Asks whether findings are wanted, not for the findings themselves: the header may be written
    // before the first report, when there are none yet.
    if (findings_asked()) {
        append_table_line(header, WhyTableColumns, [](const CallColumnFormat& format) { return format.title; });
        append_why_cell(header, {}, "Why", columns_at());
    } else {
        header += call_table_header();
    }
    write_line(header);
    headerWritten_ = true;
}

void CallTableWriter::end_input(std::uint64_t reports)
{
    // Stays set once any input had a report, so that end_run can tell a run whose calls were all
    // left out from one that found nothing.
    reportsRead_ = reportsRead_ || reports != 0;
    if (reports == 0) {
        std::string line;
        if (!inputName_.empty()) {
            append_shown_name(line, inputName_);
            line += ": ";
        }
        line += NoReportFound;
        write_line(line);
    }
    // The next input must not take over this one's name, and it gets a name line of its own.
    inputName_.clear();
    headingWritten_ = false;
}

void CallTableWriter::end_run()
{
    if (summary_.calls() != 0) {
        write_line(summary_.text());
    } else if (reportsRead_) {
        // Reports were read but none became a call: the header and the zero show an empty result.
        // A run without any report writes neither here.
        if (!headerWritten_)
            write_header();
        write_line("0 calls");
    }
    // Cleared so that another run with the same writer starts with its own header and counts.
    summary_ = CallSummary{};
    headerWritten_ = false;
    reportsRead_ = false;
}
