// The block that stream reads fill: 64 KiB keeps the system calls few on big
// logs.
#include "file_blocks.h"

std::span<char> read_block()
{
    static char block[1 << 16];
    return block;
}
