// Paths of the program file.
#include "module_path.h"

// Works out the program file's path and the forms derived from it. module_path asks the system for
// the full path, short_path for its 8.3 form, and local_server_command chooses between the two.
// type_library_file_path swaps the extension, using folder_of to find where the file name begins.
std::string module_path(HMODULE module)
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A cut path fills the buffer and reports its full size, so only a smaller length is a
        // whole path. The room grows from 260 to 520, then 1040.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);   // cut: try again with more room
    }
}

std::string short_path(const std::string& path)
{
    const DWORD needed = GetShortPathNameA(path.c_str(), nullptr, 0);
    if (needed == 0)
        return {};
    std::string shortForm(needed, '\0');
    const DWORD length = GetShortPathNameA(path.c_str(), shortForm.data(), needed);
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

std::string type_library_file_path(std::string_view path)
{
    const std::size_t nameStart = folder_of(path).size();
    // For "C:\a.b\qdw" the name starts at 7 and the last dot is at 4, so nothing is cut and the
    // result is "C:\a.b\qdw.tlb".
    const std::size_t dot = path.rfind('.');
    // A dot in a folder name is not the file's extension.
    const std::size_t stem = (dot != std::string_view::npos && dot >= nameStart) ? dot : path.size();
    std::string result(path.substr(0, stem));
    result += ".tlb";
    return result;
}

std::string_view folder_of(std::string_view path)
{
    const std::size_t last = path.find_last_of("\\/:");
    // The result is a view into the caller's text and must not outlive it.
    return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}
