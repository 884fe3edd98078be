// The input buffer on systems with memory to spare.
#include "input_file.h"

// Large reads keep the system calls few on big logs; the buffer is given
// because some C libraries ignore the size when they allocate it.
void buffer_input(std::FILE* stream)
{
    static char buffer[1 << 16];
    std::setvbuf(stream, buffer, _IOFBF, sizeof buffer);
}
