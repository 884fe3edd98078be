// The line prefix's room on DOS: the command tail holds at most 127
// characters, so no argument is longer; the space takes the terminator's
// place.
#include "command_line.h"

std::span<char> prefix_storage()
{
    static char storage[128];
    return storage;
}
