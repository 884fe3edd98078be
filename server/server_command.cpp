// The command COM starts the server with.
#include "server_command.h"

#include <windows.h>

// Builds the command that registration writes for COM. short_path asks for the 8.3 form, and
// local_server_command prefers it to the long path, adding quotes only when the chosen text holds
// a blank.
std::string short_path(const std::string& path)
{
    const DWORD needed = GetShortPathNameA(path.c_str(), nullptr, 0);
    if (needed == 0)
        return {};
    std::string shortForm(needed, '\0');
    const DWORD length = GetShortPathNameA(path.c_str(), shortForm.data(), needed);
    // The first call's size counts the terminating zero and a successful second length does not,
    // so a length of needed or more means the text did not fit.
    if (length == 0 || length >= needed)
        return {};
    shortForm.resize(length);
    return shortForm;
}

std::string local_server_command(std::string_view longPath, std::string_view shortForm)
{
    const std::string_view chosen = shortForm.empty() ? longPath : shortForm;
    if (chosen.find(' ') == std::string_view::npos)
        return std::string(chosen);
    std::string quoted;
    quoted.reserve(chosen.size() + 2);
    quoted += '"';
    quoted += chosen;
    quoted += '"';
    return quoted;
}
