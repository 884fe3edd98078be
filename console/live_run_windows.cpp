// The live runs in the Windows build: not there yet, said plainly.
#include "live_run.h"

#include "report_output.h"

#include <cstdio>

int run_live(const ConsoleOptions&, ConsoleOutput&)
{
    std::fprintf(stderr, "--follow and --port are not in this build yet: use the Linux build\n");
    return 1;
}

int finish_live(int status, ConsoleOutput& out)
{
    out.flush();
    if (std::fflush(stdout) != 0)
        return 1;
    return status;
}
