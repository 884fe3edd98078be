// The line prefix's room on Windows, and wildcards, which Windows leaves to
// each program.
#include "command_line.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

std::span<char> prefix_storage()
{
    // A command line holds at most 32767 UTF-16 units, and each becomes at
    // most three bytes of 8-bit text (two in a double-byte code page, three
    // where the code page is UTF-8).
    constexpr std::size_t LongestArgument = 3 * 32767;
    static char storage[LongestArgument + 1];
    return storage;
}

void expand_file_name(const char* argument, NamedFiles& files)
{
    const std::string_view pattern = argument;
    if (pattern.find_first_of("*?") == pattern.npos) {
        files.file(argument);
        return;
    }
    // The system matches the last part of the path; the folder before it is
    // kept in front of every name found.
    const std::size_t folderEnd = pattern.find_last_of("\\/:");
    const std::string folder(pattern.substr(0, folderEnd == pattern.npos ? 0 : folderEnd + 1));
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(argument, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(folder + found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    if (names.empty()) {
        files.no_match(argument);
        return;
    }
    // In the order a directory listing shows, whatever order the file
    // system keeps.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    for (const std::string& name : names)
        files.file(name.c_str());
}
