// The console program's input on Windows.
#include "input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>

std::FILE* open_input_file(const char* name)
{
    // Others may go on reading the file while qd reads it, but not write it.
    std::FILE* file = _fsopen(name, "rt", _SH_DENYWR);
    if (!file)
        return nullptr;
    struct _stat info;
    if (_fstat(_fileno(file), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

bool is_regular_file(std::FILE* stream)
{
    struct _stat info;
    return _fstat(_fileno(stream), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

bool is_interactive(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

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
