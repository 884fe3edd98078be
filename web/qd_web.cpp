// The page's way into the core: the log is read through a stream whose reads
// the worker answers from the file piece by piece, and each format's lines go
// back to the worker in pieces of about a mebibyte, so that neither the log
// nor its reports need to be held whole in the module's memory.
#include "banner.h"
#include "json_lines.h"
#include "line_output.h"
#include "reports.h"
#include "text_report.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace {

// Fills buffer with up to size bytes of the log from where the last read
// ended; 0 at its end, -1 when the log cannot be read.
EM_JS(int, read_log, (char* buffer, int size), { return Module.readLog(HEAPU8, buffer, size); });
// Takes size bytes of the format's lines; they are no longer valid after the call.
EM_JS(void, take_output, (int format, const char* text, int size), { Module.takeOutput(HEAPU8, format, text, size); });
// The report numbered number begins at this byte of the text format's lines.
EM_JS(void, report_starts, (double number, double offset), { Module.reportStarts(number, offset); });

// The formats, as bits of qd_decode's formats.
enum Format { Text = 0, Json = 1, FormatCount };

class Output {
public:
    static constexpr std::size_t FlushSize = 1 << 20;

    void start(int format)
    {
        format_ = format;
        written_ = 0;
        pending_.clear();
        pending_.reserve(FlushSize + 4096);
    }
    void add(LinePieces pieces)
    {
        pending_ += line_prefix();
        for (std::string_view piece : pieces)
            pending_ += piece;
        pending_ += '\n';
        if (pending_.size() >= FlushSize)
            flush();
    }
    void flush()
    {
        if (!pending_.empty())
            take_output(format_, pending_.data(), static_cast<int>(pending_.size()));
        written_ += static_cast<double>(pending_.size());
        pending_.clear();
    }
    double offset() const { return written_ + static_cast<double>(pending_.size()); }

private:
    int format_ = Text;
    double written_ = 0;   // bytes handed on before pending_
    std::string pending_;
};

Output outputs[FormatCount];
Output* current = &outputs[Text];

void collect_line(LinePieces pieces) { current->add(pieces); }

// Hands what the reading finds to the writers of the formats asked for, each
// writing into its own output.
class FormatWriters final : public ReportWriter {
public:
    FormatWriters(ReportWriter& text, bool wantText, bool wantJson)
        : text_(text), wantText_(wantText), wantJson_(wantJson) {}

    RawValues* raw_values() override { return wantJson_ ? json_.raw_values() : nullptr; }
    bool wants_line_numbers() const override
    {
        return (wantText_ && text_.wants_line_numbers()) || (wantJson_ && json_.wants_line_numbers());
    }
    void begin_report(const ReportHead& head) override
    {
        if (wantText_)
            report_starts(static_cast<double>(head.number), outputs[Text].offset());
        each([&](ReportWriter& writer) { writer.begin_report(head); });
    }
    void message(LinePieces text, std::uint64_t line) override
    {
        each([&](ReportWriter& writer) { writer.message(text, line); });
    }
    void row(const ReportRow& row, const DecodeSlots& slots) override
    {
        each([&](ReportWriter& writer) { writer.row(row, slots); });
    }
    void end_report(const ReportHead& head) override
    {
        each([&](ReportWriter& writer) { writer.end_report(head); });
    }
    void end_run(std::uint64_t reports) override
    {
        each([&](ReportWriter& writer) { writer.end_run(reports); });
    }

private:
    template <class Call> void each(Call call)
    {
        if (wantText_) {
            current = &outputs[Text];
            call(text_);
        }
        if (wantJson_) {
            current = &outputs[Json];
            call(json_);
        }
    }

    ReportWriter& text_;
    JsonLinesWriter json_;
    bool wantText_;
    bool wantJson_;
};

ssize_t read_cookie(void*, char* buffer, size_t size)
{
    return read_log(buffer, static_cast<int>(size));
}

} // namespace

// Decodes the log that Module.readLog offers: the first report as qd writes
// it (every 0, formats 1), or every report as qd -all writes it (formats bit
// 0) and as qd -all -json does (bit 1), both in one reading. Returns qd's
// exit status; 1 also when the log could not be read.
extern "C" EMSCRIPTEN_KEEPALIVE int qd_decode(int every, int formats)
{
    const bool wantText = (formats & (1 << Text)) != 0;
    const bool wantJson = every && (formats & (1 << Json)) != 0;
    for (int format = 0; format < FormatCount; ++format)
        outputs[format].start(format);
    set_line_sink(collect_line);
    std::FILE* stream = fopencookie(nullptr, "r", {.read = read_cookie, .write = nullptr, .seek = nullptr, .close = nullptr});
    if (!stream)
        return 1;
    if (wantText) {
        current = &outputs[Text];
        write_banner();
    }
    TextReportWriter firstText;
    ReportsTextWriter everyText;
    FormatWriters writers(every ? static_cast<ReportWriter&>(everyText) : firstText, wantText, wantJson);
    DecodeSource source{.stream = stream, .readAhead = true};
    int status = decode_reports(every ? Reading::EveryReport : Reading::FirstReport, source, writers);
    if (source.readError != 0)
        status = 1;
    std::fclose(stream);
    for (Output& output : outputs)
        output.flush();
    return status;
}
