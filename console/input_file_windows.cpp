// The console program's input on Windows.
#include "input_file.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>

// Files are read through the C library's text mode, which drops the CR of
// every CR LF and ends at Ctrl-Z; a mapping would need both done again.
FileBlocks* map_input(std::FILE*) { return nullptr; }

void skip_to_first_report(std::FILE*, LineCount*) {}

bool refuse_search_settings(std::FILE*) { return false; }

void give_back_unread(std::FILE* stream, std::size_t unread)
{
    // Text-mode reading turned each CR LF into LF, so the characters read
    // ahead stand for more bytes of the file than their count. The stream's
    // position is the file offset after them; the bytes before it are read
    // again as they are and counted back, a CR LF as one character.
    const __int64 end = _ftelli64(stream);
    if (end < 0 || unread == 0)
        return;
    static unsigned char raw[2 * (1 << 16) + 2];
    const std::size_t want = std::min<std::size_t>(sizeof raw, 2 * unread);
    const __int64 start = end - static_cast<__int64>(std::min<__int64>(end, static_cast<__int64>(want)));
    const int fd = _fileno(stream);
    _setmode(fd, _O_BINARY);   // nothing more is read through the stream
    if (_lseeki64(fd, start, SEEK_SET) != start)
        return;
    const int got = _read(fd, raw, static_cast<unsigned>(end - start));
    if (got != end - start)
        return;
    std::size_t bytes = 0;
    for (std::size_t chars = 0; chars < unread && bytes < static_cast<std::size_t>(got); ++chars) {
        const std::size_t i = static_cast<std::size_t>(got) - 1 - bytes;
        bytes += raw[i] == '\n' && i > 0 && raw[i - 1] == '\r' ? 2 : 1;
    }
    _lseeki64(fd, end - static_cast<__int64>(bytes), SEEK_SET);
}
