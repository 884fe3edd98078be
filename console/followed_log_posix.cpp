// A followed log's file calls on Linux: inotify on the log's folder wakes the
// reader for any change there (growth, truncation, a rename, a new file); a
// look every ten seconds covers what inotify misses (network file systems).
// Where inotify cannot be had, a look every second.
#include "followed_log.h"

#include "stop_signal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int WatchedLookMs = 10000;
constexpr int PolledLookMs = 1000;
constexpr std::uint32_t FolderEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF;

std::string folder_of(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

int fd_of(std::intptr_t file) { return static_cast<int>(file); }

} // namespace

void FollowedLog::start_watching()
{
    if (!poll_ && notify_ < 0)
        notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // A folder that does not exist yet is watched once it does.
    if (notify_ >= 0 && watch_ < 0)
        watch_ = inotify_add_watch(notify_, folder_of(name_).c_str(), FolderEvents);
}

void FollowedLog::stop_watching()
{
    if (notify_ >= 0)
        close(notify_);
    notify_ = watch_ = -1;
}

// Sleeps until something changes in the log's folder, the look is due, or
// the following ends.
void FollowedLog::wait()
{
    start_watching();
    pollfd waits[2] = {{.fd = stop_.descriptor(), .events = POLLIN, .revents = 0},
                       {.fd = notify_, .events = POLLIN, .revents = 0}};
    const bool watched = notify_ >= 0 && watch_ >= 0;
    if (::poll(waits, watched ? 2 : 1, watched ? WatchedLookMs : PolledLookMs) > 0 && (waits[1].revents & POLLIN)) {
        alignas(inotify_event) char events[4096];
        while (read(notify_, events, sizeof events) > 0) {
            // Only that something happened counts: the log is looked at anew.
        }
    }
}

int FollowedLog::open_file()
{
    // Not held up by a FIFO without a writer: it is refused below.
    const int fd = open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat info;
    const int error = fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : NotRegular;
    if (error != 0) {
        close(fd);
        return error;
    }
    file_ = fd;
    identity_ = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return 0;
}

void FollowedLog::close_file()
{
    if (file_ != -1)
        close(fd_of(file_));
    file_ = -1;
}

bool FollowedLog::rewind_file() { return lseek(fd_of(file_), 0, SEEK_SET) == 0; }

std::int64_t FollowedLog::read_file(char* to, std::size_t size)
{
    for (;;) {
        const ssize_t got = read(fd_of(file_), to, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

std::int64_t FollowedLog::file_size() const
{
    struct stat info;
    return fstat(fd_of(file_), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

bool FollowedLog::name_identity(Identity& identity) const
{
    struct stat info;
    if (stat(name_.c_str(), &info) != 0)
        return false;
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return true;
}

const char* FollowedLog::error_text(int error) { return std::strerror(error); }

bool FollowedLog::missing(int error) { return error == ENOENT; }
