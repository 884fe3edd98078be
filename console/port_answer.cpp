/*
 * Turns what a modem sends on a port into a report and an exit status, in one of two ways. For a
 * single answer, answer_ended() feeds the bytes to a ModemAnswer until it closes, and
 * finish_answer() then prints the failure or decodes the collected text from memory.
 * follow_answers() collects nothing first: it decodes straight from the port's blocks as the
 * reading goes on.
 */
#include "port_answer.h"

#include "banner.h"
#include "console_options.h"
#include "memory_blocks.h"
#include "modem_answer.h"
#include "report_format.h"
#include "report_output.h"

#include <cstdio>
#include <string>

namespace {

void say_interrupted(const char* device) { std::fprintf(stderr, "port %s: interrupted, nothing decoded\n", device); }

} // namespace

void say_not_sent(const char* device, const char* why)
{
    std::fprintf(stderr, "cannot send the command to port %s: %s\n", device, why);
}

// heard is written only when the answer has ended; until then the caller's value stands.
bool answer_ended(ModemAnswer& answer, std::string_view bytes, Heard& heard)
{
    switch (answer.take(bytes)) {
    case ModemAnswer::End::Ok: heard = Heard::Answer; return true;
    case ModemAnswer::End::Error: heard = Heard::Error; return true;
    case ModemAnswer::End::NotYet: break;
    }
    return false;
}

int finish_answer(Heard heard, const ModemAnswer& answer, const ConsoleOptions& options, ConsoleOutput& out,
                  const char* why)
{
    const char* device = options.live.port;
    // A view need not end in a NUL, which %s relies on, so the command is copied.
    const std::string command(options.live.command);
    const unsigned seconds = options.live.timeout;
    switch (heard) {
    case Heard::Answer:
        break;
    case Heard::Stopped:
        say_interrupted(device);
        return 1;
    case Heard::Error:
        std::fprintf(stderr,
                     "the modem on %s answered ERROR: it does not know the command %s (give its own with --command)\n",
                     device, command.c_str());
        return 1;
    case Heard::Failed:
        std::fprintf(stderr, "cannot read port %s: %s\n", device, why);
        return 1;
    case Heard::NotSent:
        say_not_sent(device, why);
        return 1;
    case Heard::Silent:
        // A report marker without a closing OK means that the answer broke off, so it is not
        // decoded in part.
        if (answer.has_report())
            std::fprintf(stderr, "the modem's answer on %s ended without OK (silent for %u seconds): nothing decoded\n",
                         device, seconds);
        else
            std::fprintf(stderr, "no answer from the modem on %s within %u seconds\n", device, seconds);
        return 1;
    }
    // Only Heard::Answer leaves the switch, and OK alone is not enough: the answer must also hold
    // a report marker.
    if (!answer.has_report()) {
        std::fprintf(stderr, "the modem on %s answered OK without a diagnostics report to the command %s\n", device,
                     command.c_str());
        return 1;
    }
    FormatWriter format(options, out);
    if (options.format == ReportFormat::Text)
        write_banner(format.lines());
    MemoryBlocks blocks(answer.text());
    DecodeSource source{.blocks = &blocks};
    const int status = format.decode(source, device);
    format.finish();
    return status;
}

int follow_answers(const ConsoleOptions& given, ConsoleOutput& out, PortReading& port)
{
    // The caller's options are const, so allReports is set in a copy, before the FormatWriter is
    // built from it.
    ConsoleOptions options = given;
    options.allReports = true;
    const char* device = options.live.port;
    FormatWriter format(options, out);
    if (options.format == ReportFormat::Text)
        write_banner(format.lines());
    format.begin_live();
    if (options.live.commandGiven && !port.send(std::string(options.live.command) + '\r')) {
        say_not_sent(device, port.problem().c_str());
        return 1;
    }
    DecodeSource source{.blocks = &port};
    format.decode(source, device);
    format.finish();
    // Asked after finish(), so the output is completed even when the port failed midway; the
    // status is still 1.
    if (port.error() != 0) {
        std::fprintf(stderr, "cannot read port %s: %s\n", device, port.problem().c_str());
        return 1;
    }
    return 0;
}
