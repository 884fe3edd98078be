// The buffers of the console's streams on systems with memory to spare.
#include "input_file.h"
#include "log_file.h"
#include "report_output.h"

// Large reads keep the system calls few on big logs; the buffer is given
// because some C libraries ignore the size when they allocate it.
//
// Output goes out in blocks of as many lines as fit while the input is a
// regular file, whose reads never wait: the run goes on to its end without a
// pause, and the end of the run writes the rest. Input from a pipe may wait
// for the modem at any line, so there each line is handed on when it ends and
// standard output's own rules hold, as for a terminal that shows every line.
void collect_output(ConsoleOutput& out, bool wholeBlocks)
{
    static char lines[1 << 16];
    out.collect(lines, wholeBlocks);
}

void buffer_input(std::FILE* stream, ConsoleOutput& out)
{
    static char buffer[1 << 16];
    std::setvbuf(stream, buffer, _IOFBF, sizeof buffer);
    collect_output(out, is_regular_file(stream));
}
