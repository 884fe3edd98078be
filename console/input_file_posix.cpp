// The console program's input file on POSIX systems.
#include "input_file.h"

#include <cstdint>
#include <unistd.h>

void give_back_unread(std::FILE* stream, std::size_t unread)
{
    // The stream's own position already allows for what stdio buffered; the
    // descriptor's offset is what another program sharing it will see.
    const off_t position = ftello(stream);
    if (position >= 0 && static_cast<std::uintmax_t>(position) >= unread)
        lseek(fileno(stream), position - static_cast<off_t>(unread), SEEK_SET);
}
