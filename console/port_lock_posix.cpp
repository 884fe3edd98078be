/*
 * Makes the lock file's existence the lock itself: take creates it exclusively and writes the
 * process id into it. If the file already exists, the id inside is read and probed; another live
 * process gives Busy, otherwise the file is removed and creation tried once more. release, which
 * the destructor also runs, unlinks the file only while held_ is set.
 */
#include "port_lock.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The holder's process id, 0 where the file holds none.
pid_t lock_holder(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[32] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    const char* p = text;
    const char* const end = text + (got > 0 ? got : 0);
    // from_chars skips no blanks, so the padding goes first: "      1234\n" gives 1234, parsing
    // stopping at the newline.
    while (p < end && *p == ' ')
        ++p;
    long pid = 0;
    if (std::from_chars(p, end, pid).ec != std::errc{} || pid <= 0)
        return 0;
    return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only checks the target; EPERM means the process exists but this
// user may not signal it.
bool alive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

PortLock::Result PortLock::take(const char* device, pid_t& holder, int& error)
{
    const char* folder = std::getenv("QD_LOCK_DIR");
    std::string name = device;
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    path_ = std::string(folder && *folder ? folder : "/var/lock") + "/LCK.." + name;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(getpid()));
    holder = 0;
    error = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_EXCL makes the test and the creation one step, so two programs cannot both succeed.
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const bool written = write(fd, text, static_cast<std::size_t>(length)) == length;
            error = written ? 0 : errno;
            close(fd);
            // Set before the write's result is looked at, as release would otherwise leave a
            // half-written file behind.
            held_ = true;
            if (!written) {
                release();
                return Result::Failed;
            }
            return Result::Taken;
        }
        if (errno != EEXIST) {
            error = errno;
            return Result::Failed;
        }
        holder = lock_holder(path_);
        if (holder != 0 && holder != getpid() && alive(holder))
            return Result::Busy;
        // Stale: its process is gone, or it names none.
        if (unlink(path_.c_str()) != 0 && errno != ENOENT) {
            error = errno;
            return Result::Failed;
        }
    }
    return Result::Busy;
}

void PortLock::release()
{
    if (held_)
        unlink(path_.c_str());
    held_ = false;
}
