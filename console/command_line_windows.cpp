// The line prefix's room on Windows.
#include "command_line.h"

#include <cstddef>

std::span<char> prefix_storage()
{
    // A command line holds at most 32767 UTF-16 units, and each becomes at
    // most three bytes of 8-bit text (two in a double-byte code page, three
    // where the code page is UTF-8).
    constexpr std::size_t LongestArgument = 3 * 32767;
    static char storage[LongestArgument + 1];
    return storage;
}
