// The live runs: a port when one is named, else the logs followed.
#include "live_run.h"

#include "console_options.h"
#include "follow.h"
#include "report_output.h"
#include "serial_port.h"

#include <cstdio>

int run_live(const ConsoleOptions& options, ConsoleOutput& out)
{
    if (options.live.port && !options.files.empty()) {
        std::fprintf(stderr, "--port reads the modem, not files: %s\n", options.files[0]);
        return 1;
    }
    if (options.live.port)
        return run_port(options, out);
    // Reached only without a port, so --follow --speed=9600 is refused here rather than followed
    // with the setting ignored.
    if (options.live.portSettings) {
        std::fprintf(stderr, "--speed, --flow, --command and --timeout go with --port=DEVICE\n");
        return 1;
    }
    return run_follow(options, out);
}

int finish_live(int status, ConsoleOutput& out)
{
    // out passes on its text first, since fflush covers only what stdout already holds; a failed
    // write turns even status 0 into 1.
    out.flush();
    if (std::fflush(stdout) != 0)
        return 1;
    return status;
}
