// The page's way into the core: the log is read through a stream whose reads
// the worker answers from the file piece by piece, and each format's lines go
// back to the worker in pieces of about a mebibyte, so that neither the log
// nor its reports need to be held whole in the module's memory.
#include "banner.h"
#include "call_table.h"
#include "findings_text.h"
#include "line_output.h"
#include "report_formats.h"
#include "reports.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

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

// The formats of qd_decode's bits, in the worker's numbering: qd -all's
// text, qd -all -json's lines, qd -csv's bytes, and the calls of qd -calls
// as cells (a line of titles, one of widths, one of alignments, a line per
// call, cells separated by tabs, then the summary line), and qd -html's page,
// whose records of the calls the page's view of every log loaded draws.
constexpr std::array<ReportFormat, 5> PageFormats = {
    ReportFormat::Text, ReportFormat::Json, ReportFormat::Csv, ReportFormat::Calls, ReportFormat::Html};
constexpr unsigned TextBit = 1u << 0;
static_assert(PageFormats[0] == ReportFormat::Text);
constexpr char CellSeparator = '\t';

// One format's lines, collected and handed to the worker a piece at a time
// under the format's number.
class PieceOutput final : public LineOutput {
public:
    static constexpr std::size_t PieceSize = 1 << 20;

    explicit PieceOutput(int format) : format_(format) { pending_.reserve(PieceSize + 4096); }

    // Hands on what is still collected.
    void flush()
    {
        if (!pending_.empty())
            take_output(format_, pending_.data(), static_cast<int>(pending_.size()));
        written_ += static_cast<double>(pending_.size());
        pending_.clear();
    }
    // How many bytes of lines there are so far.
    double offset() const { return written_ + static_cast<double>(pending_.size()); }

private:
    void put_line(std::string_view prefix, LinePieces pieces) override
    {
        pending_ += prefix;
        for (std::string_view piece : pieces)
            pending_ += piece;
        pending_ += '\n';
        flush_when_full();
    }
    void put_bytes(std::string_view bytes) override
    {
        pending_ += bytes;
        flush_when_full();
    }
    void flush_when_full()
    {
        if (pending_.size() >= PieceSize)
            flush();
    }

    int format_;
    double written_ = 0;   // bytes handed on before pending_
    std::string pending_;
};

// The calls as cells for the page's table, which lays them out as the
// console's table does; with findings, a last column "Why" as qd -calls -why
// has (its place in the text table is the console's affair).
class CallCells final : public ReportWriter {
public:
    CallCells(LineOutput& out, bool findings) : out_(out), findings_(findings)
    {
        write_cells([](const CallColumnFormat& format) { return std::string(format.title); }, "Why");
        write_cells([](const CallColumnFormat& format) { return std::to_string(format.width); }, "0");
        write_cells([](const CallColumnFormat& format) { return std::string(format.rightAligned ? "r" : "l"); }, "l");
    }

    void begin_report(const ReportHead& head) override
    {
        if (findings_)
            found_.begin_report();
        builder_.begin(head);
    }
    void message(LinePieces text, std::uint64_t) override { builder_.message(text); }
    void row(const ReportRow& row, const DecodeSlots& slots) override
    {
        if (findings_)
            found_.row(slots);
        builder_.row(row);
    }
    void end_report(const ReportHead& head) override
    {
        const CallRow& call = builder_.end(head);
        summary_.add(call);
        CallCellText room;
        write_cells([&](const CallColumnFormat& format) { return std::string(call_cell(call, format.column, room)); },
                    findings_ ? findings_cell(found_.findings()) : std::string());
    }
    void end_input(std::uint64_t) override {}
    void end_run() override { write_line(summary_.text()); }

private:
    template <class Cell> void write_cells(Cell cell, std::string_view why)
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
    void write_line(std::string_view line) { out_.line({line}); }

    LineOutput& out_;
    bool findings_;
    CallRowBuilder builder_;
    CallSummary summary_;
    ReportFindings found_;
};

// The text as the page shows it: where each report begins in its lines, for
// the page's list of reports; and the log left unnamed, as qd names it in
// the text only where a run has several logs.
class PageText final : public ForwardingWriter {
public:
    PageText(std::unique_ptr<ReportWriter> text, const PieceOutput& out)
        : ForwardingWriter(*text), text_(std::move(text)), out_(out)
    {
    }

    void begin_input(std::string_view) override { inner().begin_input({}); }
    void begin_report(const ReportHead& head) override
    {
        report_starts(static_cast<double>(head.number), out_.offset());
        inner().begin_report(unnamed(head));
    }
    void end_report(const ReportHead& head) override { inner().end_report(unnamed(head)); }

private:
    static ReportHead unnamed(ReportHead head)
    {
        head.file = {};
        return head;
    }

    std::unique_ptr<ReportWriter> text_;
    const PieceOutput& out_;
};

// Hands what the reading finds to the writer of each format asked for.
class EachFormat final : public ReportWriter {
public:
    void add(std::unique_ptr<ReportWriter> writer) { writers_.push_back(std::move(writer)); }

    // The values as they stood are the same for every writer: the room of
    // the first that wants them serves all.
    RawValues* raw_values() override
    {
        for (const auto& writer : writers_)
            if (RawValues* raw = writer->raw_values())
                return raw;
        return nullptr;
    }
    bool wants_line_numbers() const override
    {
        return std::any_of(writers_.begin(), writers_.end(),
                           [](const auto& writer) { return writer->wants_line_numbers(); });
    }
    void begin_input(std::string_view file) override
    {
        each([&](ReportWriter& writer) { writer.begin_input(file); });
    }
    void begin_report(const ReportHead& head) override
    {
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
    void end_input(std::uint64_t reports) override
    {
        each([&](ReportWriter& writer) { writer.end_input(reports); });
    }
    void end_run() override
    {
        each([](ReportWriter& writer) { writer.end_run(); });
    }

private:
    template <class Call> void each(Call call)
    {
        for (const auto& writer : writers_)
            call(*writer);
    }

    std::vector<std::unique_ptr<ReportWriter>> writers_;
};

// The writer of one format on out: the core's, but the page's own cells for
// the calls.
std::unique_ptr<ReportWriter> page_writer(ReportFormat format, PieceOutput& out, WriterChoice choice)
{
    if (format == ReportFormat::Calls)
        return std::make_unique<CallCells>(out, choice.findings);
    std::unique_ptr<ReportWriter> writer = make_report_writer(format, out, choice);
    if (format == ReportFormat::Text)
        return std::make_unique<PageText>(std::move(writer), out);
    return writer;
}

ssize_t read_cookie(void*, char* buffer, size_t size)
{
    return read_log(buffer, static_cast<int>(size));
}

} // namespace

// Decodes the log that Module.readLog offers, named Module.logName: the
// first report as qd writes it (every 0, formats the text alone), or every
// report in the formats asked for (bits of PageFormats), all in one reading;
// why not 0 adds the findings as qd -why does. Returns qd's exit status; 1
// also when the log could not be read.
extern "C" EMSCRIPTEN_KEEPALIVE int qd_decode(int every, unsigned formats, int why)
{
    if (!every)
        formats &= TextBit;
    char name[1024];
    const std::string_view logName(name, static_cast<std::size_t>(log_name(name, sizeof name)));
    std::FILE* stream = fopencookie(nullptr, "r", {.read = read_cookie, .write = nullptr, .seek = nullptr, .close = nullptr});
    if (!stream)
        return 1;
    const WriterChoice choice{.every = every != 0, .findings = why != 0};
    std::array<std::optional<PieceOutput>, PageFormats.size()> outputs;
    EachFormat writers;
    for (std::size_t format = 0; format < PageFormats.size(); ++format) {
        if ((formats & (1u << format)) == 0)
            continue;
        PieceOutput& out = outputs[format].emplace(static_cast<int>(format));
        if (PageFormats[format] == ReportFormat::Text)
            write_banner(out);
        writers.add(page_writer(PageFormats[format], out, choice));
    }
    DecodeSource source{.stream = stream, .readAhead = true, .name = logName};
    int status = decode_reports(every ? Reading::EveryReport : Reading::FirstReport, source, writers);
    writers.end_run();
    if (source.readError != 0)
        status = 1;
    std::fclose(stream);
    for (std::optional<PieceOutput>& out : outputs)
        if (out)
            out->flush();
    return status;
}
