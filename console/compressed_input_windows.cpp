// The gzip test on Windows, where the C library reads files in text mode: the
// bytes are looked at below the stream, which then reads a compressed file
// in binary mode.
#include "compressed_input.h"

#include "gzip_blocks.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The first bytes of a pipe, waited for but left in it. A pipe whose writer
// closed it after one byte still shows that byte: after a while with no
// second one, the input is taken for what that first byte says.
bool peek_pipe(HANDLE pipe, char (&start)[2])
{
    constexpr int PatienceForSecondByte = 1000;   // polls of about a millisecond
    int polls = 0;
    for (;;) {
        DWORD got = 0;
        if (!PeekNamedPipe(pipe, start, sizeof start, &got, nullptr, nullptr))
            return false;   // not a pipe, or its writer closed it
        if (got == sizeof start)
            return true;
        if (got == 1 && (start[0] != '\x1f' || ++polls > PatienceForSecondByte))
            return false;
        Sleep(1);
    }
}

bool peek_file(int fd, char (&start)[2])
{
    const __int64 offset = _lseeki64(fd, 0, SEEK_CUR);
    if (offset < 0)
        return false;
    const int mode = _setmode(fd, _O_BINARY);
    const int got = _read(fd, start, sizeof start);
    _lseeki64(fd, offset, SEEK_SET);
    _setmode(fd, mode);
    return got == sizeof start;
}

} // namespace

bool begins_compressed(std::FILE* stream)
{
    const int fd = _fileno(stream);
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    char start[2];
    bool seen;
    if (GetFileType(handle) != FILE_TYPE_PIPE) {
        seen = peek_file(fd, start);
    } else if (DWORD available; PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) {
        seen = peek_pipe(handle, start);
    } else {
        // A pipe that cannot be peeked at (Wine's pipes from the host
        // system) is tested through the stream in binary mode. Its first
        // buffer then holds its CR LF untranslated, which the readings take
        // as line ends all the same.
        const int mode = _setmode(fd, _O_BINARY);
        const bool compressed = stream_begins_compressed(stream);
        if (!compressed)
            _setmode(fd, mode);
        return compressed;
    }
    if (!seen || !is_gzip_magic({start, 2}))
        return false;
    _setmode(fd, _O_BINARY);
    return true;
}
