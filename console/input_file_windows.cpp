// The console program's input on Windows.
#include "input_file.h"

#include <cerrno>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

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

// Text-mode reading drops the CR of every CR LF, so a count of characters
// read ahead does not say how many bytes to step back in the file; the
// offset stays where the reads left it.
void give_back_unread(std::FILE*, std::size_t) {}
