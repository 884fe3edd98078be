/*
 * Launches a command line through CreateProcessA with all three standard handles invalid and
 * inheritance off, zeroing created before the attempt and reporting success as a bool.
 */
#include "detached_process.h"

bool start_detached(const std::string& commandLine, PROCESS_INFORMATION& created)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = INVALID_HANDLE_VALUE;
    created = {};
    std::string line = commandLine;   // CreateProcessA may write to it
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &created) != 0;
}
