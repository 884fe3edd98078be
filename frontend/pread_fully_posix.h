// Reading a stretch of a file at an offset, whole, beside the descriptor's
// own offset: for the threads that search a large file.
#pragma once

#include <cerrno>
#include <cstddef>
#include <sys/types.h>
#include <unistd.h>

// False on a failure, or where the file is shorter than at + want (it may
// have shrunk): the reading finds out for itself.
inline bool pread_fully(int fd, char* block, std::size_t want, off_t at)
{
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = pread(fd, block + got, want - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}
