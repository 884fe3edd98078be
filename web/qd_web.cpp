// The page's way into the core: the log is read through a stream whose reads
// the worker answers from the file piece by piece, and the report lines go
// back to the worker in pieces of about a mebibyte, so that neither the log
// nor its reports need to be held whole in the module's memory.
#include "all_reports.h"
#include "banner.h"
#include "decoder.h"
#include "line_output.h"

#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace {

// Fills buffer with up to size bytes of the log from where the last read
// ended; 0 at its end, -1 when the log cannot be read.
EM_JS(int, read_log, (char* buffer, int size), { return Module.readLog(HEAPU8, buffer, size); });
// Takes size bytes of report text; they are no longer valid after the call.
EM_JS(void, take_output, (const char* text, int size), { Module.takeOutput(HEAPU8, text, size); });
// The report numbered number begins at this byte of the report text.
EM_JS(void, report_starts, (double number, double offset), { Module.reportStarts(number, offset); });

constexpr std::size_t FlushSize = 1 << 20;

std::string pending;
double written = 0;          // bytes handed on before pending
std::uint64_t nextReport = 1;
bool findReports = false;

void flush()
{
    if (!pending.empty())
        take_output(pending.data(), static_cast<int>(pending.size()));
    written += static_cast<double>(pending.size());
    pending.clear();
}

// Whether the line is the header "Report N at line" of the next report.
bool is_next_report_header(std::string_view line)
{
    constexpr std::string_view Word = "Report ";
    if (!line.starts_with(Word))
        return false;
    line.remove_prefix(Word.size());
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    return error == std::errc() && number == nextReport &&
           std::string_view(end, static_cast<std::size_t>(line.data() + line.size() - end)).starts_with(" at line ");
}

void collect_line(LinePieces pieces)
{
    const std::size_t start = pending.size();
    pending += line_prefix();
    const std::size_t text = pending.size();
    for (std::string_view piece : pieces)
        pending += piece;
    if (findReports && is_next_report_header(std::string_view(pending).substr(text))) {
        report_starts(static_cast<double>(nextReport), written + static_cast<double>(start));
        ++nextReport;
    }
    pending += '\n';
    if (pending.size() >= FlushSize)
        flush();
}

ssize_t read_cookie(void*, char* buffer, size_t size)
{
    return read_log(buffer, static_cast<int>(size));
}

} // namespace

enum WebReading { FirstReport = 0, EveryReport = 1, EveryReportJson = 2 };

// Decodes the log that Module.readLog offers as qd writes it (FirstReport),
// as qd -all does (EveryReport, telling where each report begins) or as
// qd -all -json does. Returns qd's exit status; 1 also when the log could
// not be read.
extern "C" EMSCRIPTEN_KEEPALIVE int qd_decode(int reading)
{
    pending.reserve(FlushSize + 4096);
    written = 0;
    nextReport = 1;
    findReports = reading == EveryReport;
    set_line_sink(collect_line);
    std::FILE* stream = fopencookie(nullptr, "r", {.read = read_cookie, .write = nullptr, .seek = nullptr, .close = nullptr});
    if (!stream)
        return 1;
    const bool json = reading == EveryReportJson;
    if (!json)
        write_banner();
    DecodeSource source{.stream = stream, .readAhead = true, .json = json};
    int status = reading == FirstReport ? decode_diagnostics(InputMode::LineStream, source) : decode_all_reports(source);
    if (source.readError != 0)
        status = 1;
    std::fclose(stream);
    flush();
    return status;
}
