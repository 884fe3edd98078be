// qd: decodes the modem's diagnostics answer from standard input or one named
// file and writes the report on standard output. The modes beyond that are
// report_modes()'s.
#include "banner.h"
#include "command_line.h"
#include "console_options.h"
#include "first_report.h"
#include "input_file.h"
#include "log_file.h"
#include "prefix_options.h"
#include "read_block.h"
#include "report_modes.h"
#include "report_output.h"
#include "text_report.h"
#include "usage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

namespace {

int usage(ConsoleOutput& out)
{
    out.line({UsageLine});
    return 1;
}

// Everything went to standard output; a write that failed on the way (a full
// disk, a closed pipe) makes the run a failure.
int finish(ConsoleOutput& out, int status)
{
    out.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return 1;
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Storage, not stack, for what the run keeps: the DOS build's stack is
    // small.
    static ConsoleOptions options;
    parse_console_options(argc - 1, argv + 1, options);
    // Only a build with the modes knows their option words.
    if (options.help || options.version || options.why || options.report_mode())
        return report_modes().run(options);
    static ConsoleOutput out;
    if (!options.accepted)
        return finish(out, usage(out));

    // The storage fits the longest argument the system passes; a longer one
    // (Linux with pages larger than 4 KiB) is refused like a bad command line.
    std::string_view prefix;
    if (options.prefixText && !make_prefix_text(options.prefixText, prefix_storage(), prefix))
        return finish(out, usage(out));
    out.set_prefix(prefix);

    if (refuse_search_settings(stdout))
        return finish(out, 1);

    std::FILE* input = stdin;
    if (const char* name = options.input_file()) {
        input = open_log_file(name);
        if (!input) {
            std::printf("cannot open file %s: %s\n", name, std::strerror(errno));
            return finish(out, 1);
        }
    }

    buffer_input(input, out);

    int status;
    if (is_interactive(input)) {
        status = usage(out);
    } else {
        write_banner(out);
        static DecodeSource source;
        source = {.stream = input, .readAhead = true, .blocks = inflated_input(input)};
        const bool compressed = source.blocks != nullptr;
        if (!compressed) {
            skip_to_first_report(input);
            source = {.stream = input, .readAhead = is_regular_file(input), .blocks = map_input(input)};
        }
        static FirstReportRoom room;
        room.block = read_block();
        TextReportWriter text(out);
        status = decode_first_report(source, text, room);
        if (source.readError != 0) {
            out.flush();
            const std::string_view problem = compressed ? inflate_problem() : std::string_view();
            if (problem.empty())
                std::printf("cannot read input: %s\n", std::strerror(source.readError));
            else
                std::printf("cannot read input: %.*s\n", static_cast<int>(problem.size()), problem.data());
            status = 1;
        } else {
            if (!compressed)
                give_back_unread(input, source.unread);
            // A word on what the default decode of a log does not show, where
            // the build can say it; standard output stays as it is.
            const ReportModes modes = report_modes();
            if (modes.hint && options.input_file()) {
                out.flush();
                modes.hint(options.input_file(), room.state.diagSeen ? 1 : 0);
            }
        }
    }
    if (input != stdin)
        std::fclose(input);
    return finish(out, status);
}
