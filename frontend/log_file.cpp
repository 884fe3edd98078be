#include "log_file.h"

#include "platform_files.h"

#include <cerrno>

std::FILE* open_log_file(const char* name)
{
    std::FILE* file = open_text_file(name);
    if (!file)
        return nullptr;
    // Some systems open a directory for reading and fail only at the first
    // read; say so now, as an open error.
    if (file_kind(file) == FileKind::Directory) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

bool is_regular_file(std::FILE* stream) { return file_kind(stream) == FileKind::Regular; }
