// The console program's input on POSIX systems: a regular file is mapped
// into memory and read in place.
#include "input_file.h"
#include "mapped_file.h"

#include <cstdint>
#include <unistd.h>

namespace {

MappedFile mappedInput;
std::FILE* mappedStream = nullptr;

} // namespace

FileBlocks* map_input(std::FILE* stream)
{
    if (!mappedInput.open(fileno(stream)))
        return nullptr;
    mappedStream = stream;
    return &mappedInput;
}

void give_back_unread(std::FILE* stream, std::size_t unread)
{
    if (stream == mappedStream) {
        lseek(fileno(stream), mappedInput.offset_before(unread), SEEK_SET);
        return;
    }
    // The stream's own position already allows for what stdio buffered; the
    // descriptor's offset is what another program sharing it will see.
    const off_t position = ftello(stream);
    if (position >= 0 && static_cast<std::uintmax_t>(position) >= unread)
        lseek(fileno(stream), position - static_cast<off_t>(unread), SEEK_SET);
}
