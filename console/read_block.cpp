// The block that stream reads fill: 64 KiB keeps the system calls few on big
// logs.
#include "read_block.h"

std::span<char> read_block()
{
    static char block[1 << 16];
    return block;
}
