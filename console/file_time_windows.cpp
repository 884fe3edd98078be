/*
 * Takes a regular file's modification time through the C library's 64-bit calls and converts it to
 * local calendar fields; on failure out stays untouched.
 */
#include "file_time.h"

#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

bool file_local_time(std::FILE* stream, LocalTime& out)
{
    struct _stat64 status {};
    if (_fstat64(_fileno(stream), &status) != 0 || (status.st_mode & _S_IFREG) == 0)
        return false;
    std::tm local{};
    // This function takes the result first and returns zero on success, unlike localtime_r.
    if (_localtime64_s(&local, &status.st_mtime) != 0)
        return false;
    out = {static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
           static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
           static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec)};
    return true;
}
