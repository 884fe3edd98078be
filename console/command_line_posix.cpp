// The line prefix's room on POSIX systems.
#include "command_line.h"

#include <cstddef>

std::span<char> prefix_storage()
{
    // Linux passes at most 32 pages per argument, its terminator included
    // (MAX_ARG_STRLEN: 131072 bytes with 4 KiB pages); the space takes the
    // terminator's place.
    constexpr std::size_t LongestArgument = 32 * 4096 - 1;
    static char storage[LongestArgument + 1];
    return storage;
}

// The shell has expanded the wildcards already.
void expand_file_name(const char* argument, NamedFiles& files) { files.file(argument); }
