// The console program's input on POSIX systems.
#include "input_file.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* open_input_file(const char* name)
{
    std::FILE* file = std::fopen(name, "rt");   // no sharing modes here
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

void give_back_unread(std::FILE* stream, std::size_t unread)
{
    // The stream's own position already allows for what stdio buffered; the
    // descriptor's offset is what another program sharing it will see.
    const off_t position = ftello(stream);
    if (position >= 0 && static_cast<std::uintmax_t>(position) >= unread)
        lseek(fileno(stream), position - static_cast<off_t>(unread), SEEK_SET);
}
