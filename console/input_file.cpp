// Platform side of the console program's input.
#include "input_file.h"

#include <cerrno>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

std::FILE* open_input_file(const char* name)
{
#ifdef _WIN32
    std::FILE* file = _fsopen(name, "rt", _SH_DENYWR);
#else
    std::FILE* file = std::fopen(name, "rt");
#endif
    if (!file)
        return nullptr;
    // Some systems open a directory for reading and fail only at the first
    // read; say so now, as an open error.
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
