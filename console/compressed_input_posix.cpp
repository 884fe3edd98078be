// The gzip test on POSIX systems.
#include "compressed_input.h"

#include "gzip_blocks.h"

#include <sys/stat.h>
#include <unistd.h>

bool begins_compressed(std::FILE* stream)
{
    const int fd = fileno(stream);
    struct stat info;
    char start[2];
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // Read beside the offset: a mapping of the file starts there.
        const off_t offset = lseek(fd, 0, SEEK_CUR);
        return offset >= 0 && pread(fd, start, sizeof start, offset) == sizeof start && is_gzip_magic({start, 2});
    }
    // A pipe is read through the stream, and the bytes go back into its
    // buffer, from which they came.
    const int first = std::getc(stream);
    if (first == EOF)
        return false;
    const int second = std::getc(stream);
    if (second != EOF)
        std::ungetc(second, stream);
    std::ungetc(first, stream);
    start[0] = static_cast<char>(first);
    start[1] = static_cast<char>(second);
    return second != EOF && is_gzip_magic({start, 2});
}
