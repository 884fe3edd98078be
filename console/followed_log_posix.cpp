// A followed log on Linux: inotify on the log's folder wakes the reader for
// any change there (growth, truncation, a rename, a new file); a look every
// ten seconds covers what inotify misses (network file systems). Where
// inotify cannot be had, a look every second.
#include "followed_log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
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

} // namespace

FollowedLog::FollowedLog(std::string name, int stopFd, bool poll)
    : name_(std::move(name)), stopFd_(stopFd), poll_(poll)
{
    if (!poll_)
        notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    watch();
}

FollowedLog::~FollowedLog()
{
    if (fd_ >= 0)
        close(fd_);
    if (notify_ >= 0)
        close(notify_);
}

// A folder that does not exist yet is watched once it does.
void FollowedLog::watch()
{
    if (notify_ >= 0 && watch_ < 0)
        watch_ = inotify_add_watch(notify_, folder_of(name_).c_str(), FolderEvents);
}

bool FollowedLog::stopped() const
{
    pollfd stop{.fd = stopFd_, .events = POLLIN, .revents = 0};
    return ::poll(&stop, 1, 0) == 1;
}

// Sleeps until something changes in the log's folder, the look is due, or
// the following ends.
void FollowedLog::wait()
{
    watch();
    pollfd waits[2] = {{.fd = stopFd_, .events = POLLIN, .revents = 0}, {.fd = notify_, .events = POLLIN, .revents = 0}};
    const bool watched = notify_ >= 0 && watch_ >= 0;
    if (::poll(waits, watched ? 2 : 1, watched ? WatchedLookMs : PolledLookMs) > 0 && (waits[1].revents & POLLIN)) {
        alignas(inotify_event) char events[4096];
        while (read(notify_, events, sizeof events) > 0) {
            // Only that something happened counts: the log is looked at anew.
        }
    }
}

bool FollowedLog::open_next(const std::function<void(const char*)>& say)
{
    buffer_.clear();
    drained_ = false;
    const Change pending = pending_;
    pending_ = Change::None;
    if (pending == Change::Truncated && fd_ >= 0) {
        position_ = lseek(fd_, 0, SEEK_SET);
        return position_ == 0;
    }
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    for (;;) {
        // Not held up by a FIFO without a writer: it is refused below.
        fd_ = open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat info;
        const int error = fd_ < 0 ? errno : fstat(fd_, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : -1;
        if (error == 0) {
            device_ = info.st_dev;
            inode_ = info.st_ino;
            position_ = 0;
            said_ = 0;
            return true;
        }
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
        // Said once; the log may still become readable.
        if (error != ENOENT && error != said_) {
            said_ = error;
            say(error < 0 ? "it is not a regular file" : std::strerror(error));
        }
        if (stopped())
            return false;
        wait();
    }
}

// Truncated: shorter than what was read of it. Replaced: its name leads to
// another file now. A name that leads nowhere (renamed away, not made anew
// yet) leaves the old file followed, as its writer may still be at it.
FollowedLog::Change FollowedLog::change() const
{
    struct stat info;
    if (fstat(fd_, &info) == 0 && info.st_size < position_)
        return Change::Truncated;
    if (stat(name_.c_str(), &info) == 0 && (info.st_dev != device_ || info.st_ino != inode_))
        return Change::Replaced;
    return Change::None;
}

std::string_view FollowedLog::advance(std::size_t used, std::size_t want)
{
    for (std::size_t left = buffer_.use(used); left < want && fd_ >= 0; left = buffer_.use(0)) {
        std::size_t size = 0;
        char* to = buffer_.room(size);
        const ssize_t got = read(fd_, to, size);
        if (got > 0) {
            buffer_.added(static_cast<std::size_t>(got));
            position_ += got;
            drained_ = false;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // At the end of what the log holds now.
        if (stopped())
            break;
        const Change now = got < 0 ? Change::Replaced : change();
        if (now == Change::Truncated || (now == Change::Replaced && drained_)) {
            pending_ = now;
            break;
        }
        if (now == Change::Replaced) {
            drained_ = true;   // what its writer put there before it moved on
            continue;
        }
        wait();
    }
    return buffer_.view();
}
