// Where the settings file lies.
#include "settings_file.h"

std::string settings_file_path(const std::string& modulePath)
{
    const std::size_t nameStart = modulePath.find_last_of("\\/") + 1;   // npos + 1 is 0
    const std::size_t dot = modulePath.rfind('.');
    const std::size_t stem = dot != std::string::npos && dot >= nameStart ? dot : modulePath.size();
    return modulePath.substr(0, stem) + ".ini";
}

std::string settings_file_of(HINSTANCE instance)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(instance, path, sizeof path);
    // A cut path would name some other file.
    if (length == 0 || length >= sizeof path)
        return {};
    return settings_file_path(std::string(path, length));
}
