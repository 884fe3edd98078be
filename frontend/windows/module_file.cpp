/*
 * Gets a module's path from the system and cuts paths as plain text, without touching the disk;
 * with_extension relies on folder_of to find where the file name starts.
 */
#include "module_file.h"

std::string module_path(HMODULE module)
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A cut path returns the full buffer size, a whole one less.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);   // cut: try again with more room
    }
}

std::string with_extension(std::string_view path, std::string_view extension)
{
    const std::size_t nameStart = folder_of(path).size();
    const std::size_t dot = path.rfind('.');
    // In "C:\a.b\prog" the dot at 4 lies before nameStart 7, so nothing is cut.
    const std::size_t stem = dot != std::string_view::npos && dot >= nameStart ? dot : path.size();
    std::string result(path.substr(0, stem));
    result += extension;
    return result;
}

std::string_view folder_of(std::string_view path)
{
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}
