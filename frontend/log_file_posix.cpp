// Log files on POSIX systems: no sharing modes, a plain open.
#include "log_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* open_log_file(const char* name)
{
    std::FILE* file = std::fopen(name, "rt");
    if (!file)
        return nullptr;
    // A directory opens for reading and fails only at the first read; say so
    // now, as an open error.
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

bool is_regular_file(std::FILE* stream)
{
    struct stat info;
    return fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_interactive(std::FILE* stream) { return isatty(fileno(stream)) != 0; }
