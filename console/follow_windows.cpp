// Following logs in the Windows build: not there yet, said plainly.
#include "follow.h"

#include <cstdio>

int run_follow(const ConsoleOptions&, ConsoleOutput&)
{
    std::fprintf(stderr, "--follow is not in this build yet: use the Linux build\n");
    return 1;
}
