// The gzip test on POSIX systems.
#include "compressed_input.h"

#include "gzip_blocks.h"

#include <sys/stat.h>
#include <unistd.h>

bool begins_compressed(std::FILE* stream)
{
    const int fd = fileno(stream);
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // Read beside the offset: a mapping of the file starts there.
        const off_t offset = lseek(fd, 0, SEEK_CUR);
        char start[2];
        return offset >= 0 && pread(fd, start, sizeof start, offset) == sizeof start && is_gzip_magic({start, 2});
    }
    // A pipe is read through the stream.
    return stream_begins_compressed(stream);
}
