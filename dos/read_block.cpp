// The block that stream reads fill, small enough for the program's one 64 KB
// segment and still eight times the line buffer.
#include "read_block.h"

std::span<char> read_block()
{
    static char block[4096];
    return block;
}
