/*
 * Takes the modification time of a regular file from the stream's descriptor and splits it into
 * local calendar fields, writing out only on success.
 */
#include "file_time.h"

#include <sys/stat.h>

#include <ctime>

bool file_local_time(std::FILE* stream, LocalTime& out)
{
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    std::tm local{};
    if (!localtime_r(&status.st_mtime, &local))
        return false;
    // tm counts years from 1900 and months from 0: 102 and 10 become 2002 and 11.
    out = {static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
           static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
           static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec)};
    return true;
}
