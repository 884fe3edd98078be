// The page's way into the core: the log is read through a stream whose reads
// the worker answers from the file piece by piece, and each format's lines go
// back to the worker in pieces of about a mebibyte, so that neither the log
// nor its reports need to be held whole in the module's memory.
#include "banner.h"
#include "call_table.h"
#include "csv_report.h"
#include "findings_text.h"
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
// Writes up to size bytes of the log's name (UTF-8) into buffer; returns how
// many; 0 for a log without a name (pasted text).
EM_JS(int, log_name, (char* buffer, int size), {
    const name = new TextEncoder().encode(Module.logName || "");
    const length = Math.min(name.length, size);
    HEAPU8.set(name.subarray(0, length), buffer);
    return length;
});

// The formats, as bits of qd_decode's formats: qd -all's text, qd -all
// -json's lines, qd -csv's bytes, and the calls of qd -calls as cells (a
// line of titles, one of widths, one of alignments, a line per call, cells
// separated by tabs, then the summary line).
enum Format { Text = 0, Json = 1, Csv = 2, Calls = 3, FormatCount };
constexpr char CellSeparator = '\t';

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
    void add_bytes(std::string_view bytes)
    {
        pending_ += bytes;
        if (pending_.size() >= FlushSize)
            flush();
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
void collect_csv(std::string_view bytes) { outputs[Csv].add_bytes(bytes); }

// The calls as cells for the page's table, which lays them out as the
// console's table does; with findings, a last column "Why" as qd -calls -why
// has (its place in the text table is the console's affair).
class CallCells {
public:
    explicit CallCells(bool findings) : findings_(findings) {}

    void start()
    {
        summary_ = CallSummary();
        write_cells([](const CallColumnFormat& format) { return std::string(format.title); }, "Why");
        write_cells([](const CallColumnFormat& format) { return std::to_string(format.width); }, "0");
        write_cells([](const CallColumnFormat& format) { return std::string(format.rightAligned ? "r" : "l"); }, "l");
    }
    void begin(const ReportHead& head)
    {
        if (findings_)
            found_.begin_report();
        builder_.begin(head);
    }
    void message(LinePieces text) { builder_.message(text); }
    void row(const ReportRow& row, const DecodeSlots& slots)
    {
        if (findings_)
            found_.row(slots);
        builder_.row(row);
    }
    void end(const ReportHead& head)
    {
        const CallRow& call = builder_.end(head);
        summary_.add(call);
        CallCellText room;
        write_cells([&](const CallColumnFormat& format) { return std::string(call_cell(call, format.column, room)); },
                    findings_ ? findings_cell(found_.findings()) : std::string());
    }
    void finish() { write_line(summary_.text()); }

private:
    template <class Cell> void write_cells(Cell cell, std::string_view why) const
    {
        std::string line;
        for (const CallColumnFormat& format : CallColumns) {
            if (&format != &CallColumns[0])
                line += CellSeparator;
            line += cell(format);
        }
        if (findings_)
            line.append(1, CellSeparator).append(why);
        write_line(line);
    }
    static void write_line(std::string_view line) { outputs[Calls].add(LinePieces(&line, 1)); }

    bool findings_;
    CallRowBuilder builder_;
    CallSummary summary_;
    ReportFindings found_;
};

// Hands what the reading finds to the writers of the formats asked for, each
// writing into its own output. The heads name the log for every format but
// the text, which names it only where a run has several logs. With findings
// each format has them as qd -why gives them.
class FormatWriters final : public ReportWriter {
public:
    FormatWriters(ReportWriter& text, unsigned formats, std::string_view name, bool findings)
        : text_(text), json_(findings), csv_(collect_csv, findings), calls_(findings), formats_(formats), name_(name)
    {
        json_.name_input(name);
        if (wants(Calls))
            calls_.start();
    }

    RawValues* raw_values() override { return wants(Json) ? json_.raw_values() : wants(Csv) ? csv_.raw_values() : nullptr; }
    bool wants_line_numbers() const override
    {
        return (wants(Text) && text_.wants_line_numbers()) || wants(Json) || wants(Csv) || wants(Calls);
    }
    void begin_report(const ReportHead& head) override
    {
        if (wants(Text))
            report_starts(static_cast<double>(head.number), outputs[Text].offset());
        const ReportHead named = with_name(head);
        each([&](ReportWriter& writer, bool isText) { writer.begin_report(isText ? head : named); });
        if (wants(Calls))
            calls_.begin(named);
    }
    void message(LinePieces text, std::uint64_t line) override
    {
        each([&](ReportWriter& writer, bool) { writer.message(text, line); });
        if (wants(Calls))
            calls_.message(text);
    }
    void row(const ReportRow& row, const DecodeSlots& slots) override
    {
        each([&](ReportWriter& writer, bool) { writer.row(row, slots); });
        if (wants(Calls))
            calls_.row(row, slots);
    }
    void end_report(const ReportHead& head) override
    {
        const ReportHead named = with_name(head);
        each([&](ReportWriter& writer, bool isText) { writer.end_report(isText ? head : named); });
        if (wants(Calls))
            calls_.end(named);
    }
    void end_input(std::uint64_t reports) override
    {
        each([&](ReportWriter& writer, bool) { writer.end_input(reports); });
        if (wants(Calls))
            calls_.finish();
    }

private:
    bool wants(Format format) const { return (formats_ & (1u << format)) != 0; }
    ReportHead with_name(ReportHead head) const
    {
        head.file = name_;
        return head;
    }
    // The line writers, each with its output as the line sink's target.
    template <class Call> void each(Call call)
    {
        if (wants(Text)) {
            current = &outputs[Text];
            call(text_, true);
        }
        if (wants(Json)) {
            current = &outputs[Json];
            call(json_, false);
        }
        if (wants(Csv))
            call(csv_, false);
    }

    ReportWriter& text_;
    JsonLinesWriter json_;
    CsvWriter csv_;
    CallCells calls_;
    unsigned formats_;
    std::string_view name_;
};

ssize_t read_cookie(void*, char* buffer, size_t size)
{
    return read_log(buffer, static_cast<int>(size));
}

} // namespace

// Decodes the log that Module.readLog offers, named Module.logName: the
// first report as qd writes it (every 0, formats the text alone), or every
// report in the formats asked for (bits of Format), all in one reading;
// why not 0 adds the findings as qd -why does. Returns qd's exit status; 1
// also when the log could not be read.
extern "C" EMSCRIPTEN_KEEPALIVE int qd_decode(int every, unsigned formats, int why)
{
    if (!every)
        formats &= 1u << Text;
    char name[1024];
    const std::string_view logName(name, static_cast<std::size_t>(log_name(name, sizeof name)));
    for (int format = 0; format < FormatCount; ++format)
        outputs[format].start(format);
    set_line_sink(collect_line);
    std::FILE* stream = fopencookie(nullptr, "r", {.read = read_cookie, .write = nullptr, .seek = nullptr, .close = nullptr});
    if (!stream)
        return 1;
    if ((formats & (1u << Text)) != 0) {
        current = &outputs[Text];
        write_banner();
    }
    TextReportWriter firstText;
    ReportsTextWriter everyText;
    ReportWriter& plainText = every ? static_cast<ReportWriter&>(everyText) : firstText;
    FindingsTextWriter textFindings(plainText);
    FormatWriters writers(why ? static_cast<ReportWriter&>(textFindings) : plainText, formats, logName, why != 0);
    DecodeSource source{.stream = stream, .readAhead = true};
    int status = decode_reports(every ? Reading::EveryReport : Reading::FirstReport, source, writers);
    if (source.readError != 0)
        status = 1;
    std::fclose(stream);
    for (Output& output : outputs)
        output.flush();
    return status;
}
