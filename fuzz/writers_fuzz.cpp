// The report formats on any log: every JSON line a valid JSON object (RFC
// 8259, UTF-8), every CSV record as wide as the header and no field that a
// spreadsheet would run as a formula (a negative number stays a number),
// and JSON, CSV and the text report counting the reports that the reading
// found.
#include "csv_report.h"
#include "report_formats.h"
#include "string_output.h"
#include "reports.h"
#include "report_rows.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Formats {
    std::string json;   // lines ended by LF
    std::string csv;    // as written
    std::string text;   // lines ended by LF
};

// Each format's writer from the table, on an output of its own.
Formats write_formats(std::string_view log, bool findings)
{
    Formats out;
    const struct { ReportFormat format; std::string* into; } runs[] = {
        {ReportFormat::Json, &out.json}, {ReportFormat::Text, &out.text}, {ReportFormat::Csv, &out.csv}};
    for (const auto& run : runs) {
        StringOutput lines;
        // The text's findings are not the test's: it counts reports.
        const WriterChoice choice{.every = true, .findings = findings && run.format != ReportFormat::Text};
        const auto writer = make_report_writer(run.format, lines, choice);
        decode_text_reports(Reading::EveryReport, log, *writer);
        writer->end_run();
        *run.into = lines.take();
    }
    return out;
}

// How many reports the reading finds, told to a writer that only counts.
class CountingWriter final : public ReportWriter {
public:
    std::uint64_t begun = 0, ended = 0, run = 0;
    void begin_report(const ReportHead&) override { ++begun; }
    void message(LinePieces, std::uint64_t) override {}
    void row(const ReportRow&, const DecodeSlots&) override {}
    void end_report(const ReportHead&) override { ++ended; }
    void end_input(std::uint64_t reports) override { run = reports; }
};

// A strict JSON reader: true when text is one JSON value and nothing else.
class JsonCheck {
public:
    explicit JsonCheck(std::string_view text) : s_(text) {}
    bool object_alone()
    {
        blanks();
        if (at_ >= s_.size() || s_[at_] != '{' || !value(0))
            return false;
        blanks();
        return at_ == s_.size();
    }

private:
    bool value(int depth)
    {
        if (depth > 64 || at_ >= s_.size())
            return false;
        switch (s_[at_]) {
        case '{': return members(depth);
        case '[': return elements(depth);
        case '"': return string();
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        default: return number();
        }
    }
    // The members of an object or the elements of an array, after its
    // opening bracket: each taken by element, separated by commas.
    template <class Element> bool sequence(char close, Element element)
    {
        ++at_;
        blanks();
        if (take(close))
            return true;
        do {
            blanks();
            if (!element())
                return false;
            blanks();
        } while (take(','));
        return take(close);
    }
    bool members(int depth)
    {
        return sequence('}', [&] {
            if (!string())
                return false;
            blanks();
            if (!take(':'))
                return false;
            blanks();
            return value(depth + 1);
        });
    }
    bool elements(int depth)
    {
        return sequence(']', [&] { return value(depth + 1); });
    }
    bool string()
    {
        if (!take('"'))
            return false;
        while (at_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++at_;
                if (at_ >= s_.size())
                    return false;
                const char e = s_[at_++];
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i, ++at_)
                        if (at_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[at_])))
                            return false;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
                continue;
            }
            if (!utf8())
                return false;
        }
        return false;
    }
    // One character of UTF-8: no overlong form, no surrogate, at most U+10FFFF.
    bool utf8()
    {
        const auto c = static_cast<unsigned char>(s_[at_]);
        if (c < 0x80) {
            ++at_;
            return true;
        }
        const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (more < 0 || c >= 0xF5 || c == 0xC0 || c == 0xC1 || at_ + static_cast<std::size_t>(more) >= s_.size())
            return false;
        std::uint32_t code = c & (0x3F >> more);
        for (int i = 1; i <= more; ++i) {
            const auto k = static_cast<unsigned char>(s_[at_ + static_cast<std::size_t>(i)]);
            if ((k & 0xC0) != 0x80)
                return false;
            code = code << 6 | (k & 0x3F);
        }
        constexpr std::uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
        if (code < Least[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        at_ += static_cast<std::size_t>(more) + 1;
        return true;
    }
    bool number()
    {
        take('-');
        if (take('0')) {
        } else if (!digits()) {
            return false;
        }
        if (take('.') && !digits())
            return false;
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        return true;
    }
    bool digits()
    {
        const std::size_t from = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9')
            ++at_;
        return at_ > from;
    }
    bool word(std::string_view w)
    {
        if (s_.substr(at_, w.size()) != w)
            return false;
        at_ += w.size();
        return true;
    }
    bool take(char c)
    {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void blanks()
    {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == text.npos)
            std::abort();   // every line is ended
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// RFC 4180 records of text (after its byte-order mark), each its fields
// unquoted; aborts on a text that is no such CSV.
std::vector<std::vector<std::string>> csv_records(std::string_view text)
{
    if (!text.starts_with(Utf8ByteOrderMark))
        std::abort();
    text.remove_prefix(Utf8ByteOrderMark.size());
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '"') {
            for (++at;; ++at) {
                if (at >= text.size())
                    std::abort();   // an open quote
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        field += '"';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += text[at];
            }
        } else {
            while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n' && text[at] != '"')
                field += text[at++];
        }
        record.push_back(std::move(field));
        field.clear();
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        if (text.substr(at, 2) != "\r\n")
            std::abort();   // a record ends in CR LF, a field in a comma
        at += 2;
        records.push_back(std::move(record));
        record.clear();
    }
    return records;
}

// A negative number as the writer writes numbers (JSON's grammar, no
// exponent), which a spreadsheet reads as that number and nothing else.
bool is_negative_number(std::string_view field)
{
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!field.starts_with('-'))
        return false;
    field.remove_prefix(1);
    const std::size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    if (!digits(whole) || (whole.size() > 1 && whole[0] == '0'))
        return false;
    return point == std::string_view::npos || digits(field.substr(point + 1));
}

void check_csv(std::string_view text, bool findings, std::uint64_t reports)
{
    const auto records = csv_records(text);
    const std::vector<std::string>& columns = csv_columns();
    if (records.empty() || records.size() - 1 != reports)
        std::abort();
    std::vector<std::string> header = columns;
    if (findings)
        header.push_back("findings");
    if (records[0] != header)
        std::abort();
    for (const auto& record : records) {
        if (record.size() != header.size())
            std::abort();
        for (const std::string& field : record)
            if (!field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos &&
                !is_negative_number(field))
                std::abort();
    }
}

void check_text(std::string_view text, std::uint64_t reports)
{
    const auto lines = lines_of(text);
    const std::string last = reports == 0   ? std::string(NoReportFound)
                             : reports == 1 ? std::string("1 report found")
                                            : std::to_string(reports) + " reports found";
    if (lines.empty() || lines.back() != last)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool findings = data[0] & 1;
    const std::string_view log(reinterpret_cast<const char*>(data) + 1, size - 1);
    CountingWriter count;
    decode_text_reports(Reading::EveryReport, log, count);
    if (count.begun != count.run || count.ended != count.run)
        std::abort();
    const Formats out = write_formats(log, findings);
    // One object per report, numbered from 1; a log without any gives one
    // object of report null that says so.
    const auto json = lines_of(out.json);
    if (json.size() != std::max<std::uint64_t>(count.run, 1))
        std::abort();
    for (std::size_t i = 0; i < json.size(); ++i) {
        const std::string number = count.run == 0 ? "null" : std::to_string(i + 1);
        if (!json[i].starts_with("{\"report\":" + number + ",") || !JsonCheck(json[i]).object_alone())
            std::abort();
    }
    check_csv(out.csv, findings, count.run);
    check_text(out.text, count.run);
    return 0;
}
