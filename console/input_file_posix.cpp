// The console program's input on POSIX systems: a regular file is mapped
// into memory and read in place.
#include "input_file.h"
#include "gzip_blocks.h"
#include "mapped_file.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Up to this size a log is read whole: fewer calls than mapping it (a
// mapping, a signal handler for a file that shrinks, offsets to restore).
constexpr off_t SmallInput = off_t{1} << 20;

MappedFile mappedInput;
std::FILE* mappedStream = nullptr;

} // namespace

bool open_named_input(const char* name, std::FILE*& stream, std::string_view& text, LocalTime& changed)
{
    stream = nullptr;
    const int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
        close(fd);
        errno = EISDIR;
        return false;
    }
    // Files of size 0 (those of /proc among them) go on as streams.
    if (known && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= SmallInput) {
        static std::vector<char> block;
        const auto size = static_cast<std::size_t>(info.st_size);
        if (block.size() < size + 1)
            block.resize(size + 1);
        // One byte more than its size: a file that grew meanwhile is read as a stream.
        const ssize_t got = read(fd, block.data(), size + 1);
        // A compressed log is inflated from its stream.
        if (got == info.st_size && !is_gzip_magic({block.data(), size})) {
            close(fd);
            text = {block.data(), size};
            std::tm local{};
            changed = {};
            if (localtime_r(&info.st_mtime, &local))
                changed = {static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
                           static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
                           static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec)};
            return true;
        }
        if (lseek(fd, 0, SEEK_SET) != 0) {
            const int error = got < 0 ? errno : EIO;
            close(fd);
            errno = error;
            return false;
        }
    }
    stream = fdopen(fd, "r");
    if (!stream) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream != nullptr;
}

FileBlocks* map_input(std::FILE* stream)
{
    if (!mappedInput.open(fileno(stream)))
        return nullptr;
    mappedStream = stream;
    return &mappedInput;
}

void give_back_unread(std::FILE* stream, std::size_t unread)
{
    if (stream == mappedStream) {
        lseek(fileno(stream), mappedInput.offset_before(unread), SEEK_SET);
        return;
    }
    // The stream's own position already allows for what stdio buffered; the
    // descriptor's offset is what another program sharing it will see.
    const off_t position = ftello(stream);
    if (position >= 0 && static_cast<std::uintmax_t>(position) >= unread)
        lseek(fileno(stream), position - static_cast<off_t>(unread), SEEK_SET);
}
