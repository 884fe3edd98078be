// Log files on Windows: opened so that others may read but not write them.
#include "log_file.h"

#include <cerrno>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

std::FILE* open_log_file(const char* name)
{
    std::FILE* file = _fsopen(name, "rt", _SH_DENYWR);
    if (!file)
        return nullptr;
    struct _stat info;
    if (_fstat(_fileno(file), &info) == 0 && (info.st_mode & _S_IFDIR)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

bool is_regular_file(std::FILE* stream)
{
    struct _stat info;
    return _fstat(_fileno(stream), &info) == 0 && (info.st_mode & _S_IFREG) != 0;
}

bool is_interactive(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }
