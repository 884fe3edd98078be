// A regular file mapped into memory a window at a time, or read where the
// system will not map it.
#include "mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that shrinks while it is mapped makes reads of the pages it lost
// raise SIGBUS. Within the current window the handler puts a page of zeros in
// their place, so the read goes on, and notes it; the next view reports the
// failure. Any other SIGBUS gets the previous action.
std::size_t pageSize = 4096;
char* volatile guardedStart = nullptr;
volatile std::size_t guardedLength = 0;
volatile std::sig_atomic_t pagesLost = 0;
struct sigaction previousBusAction;
bool guardInstalled = false;

void on_bus_error(int, siginfo_t* info, void*)
{
    char* const address = static_cast<char*>(info->si_addr);
    char* const start = guardedStart;
    if (start && address >= start && address < start + guardedLength) {
        const auto page = reinterpret_cast<std::uintptr_t>(address) & ~(std::uintptr_t{pageSize} - 1);
        if (mmap(reinterpret_cast<void*>(page), pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                 -1, 0) != MAP_FAILED) {
            pagesLost = 1;
            return;
        }
    }
    sigaction(SIGBUS, &previousBusAction, nullptr);   // the fault comes again, to that action
}

void install_guard()
{
    if (guardInstalled)
        return;
    struct sigaction action = {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    guardInstalled = sigaction(SIGBUS, &action, &previousBusAction) == 0;
}

void remove_guard()
{
    if (guardInstalled)
        sigaction(SIGBUS, &previousBusAction, nullptr);
    guardInstalled = false;
}

} // namespace

bool MappedFile::open(int fd)
{
    close();
    // Files of size 0 are left to plain reads: files of /proc and /sys have
    // content but no size.
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
        return false;
    const off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0)
        return false;
    pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    window_ = std::max(window_ / pageSize, std::size_t{2}) * pageSize;
    fd_ = fd;
    error_ = 0;
    size_ = info.st_size;
    position_ = viewEnd_ = start;
    reading_ = readEnd_ = near_ = false;
    begin_ = held_ = 0;
    pagesLost = 0;
    install_guard();
    return true;
}

void MappedFile::close()
{
    unmap();
    if (fd_ >= 0)
        remove_guard();
    fd_ = -1;
}

void MappedFile::unmap()
{
    guardedStart = nullptr;
    if (map_)
        munmap(map_, mapLength_);
    map_ = nullptr;
    mapLength_ = 0;
}

bool MappedFile::map_window()
{
    unmap();
    mapOffset_ = position_ / static_cast<off_t>(pageSize) * static_cast<off_t>(pageSize);
    mapLength_ = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(window_), size_ - mapOffset_));
    // Pages enter the mapping as they are touched, many per fault (entering
    // the whole window at once with MAP_POPULATE measured slower).
    void* map = mmap(nullptr, mapLength_, PROT_READ, MAP_PRIVATE, fd_, mapOffset_);
    if (map == MAP_FAILED) {
        mapLength_ = 0;
        return false;
    }
    map_ = static_cast<char*>(map);
    madvise(map_, mapLength_, MADV_SEQUENTIAL);
    guardedLength = mapLength_;
    guardedStart = map_;
    return true;
}

std::string_view MappedFile::advance(std::size_t used, std::size_t want)
{
    if (reading_)
        return read_on(used, want);
    if (near_)
        return read_near(used, want);
    position_ += static_cast<off_t>(used);
    if (pagesLost && error_ == 0) {
        error_ = EIO;
        unmap();
    }
    if (error_ != 0 || fd_ < 0)
        return {};
    off_t mapEnd = mapOffset_ + static_cast<off_t>(mapLength_);
    if (!map_ || mapEnd - position_ < static_cast<off_t>(want)) {
        // A log may grow while it is read: look again at the end.
        struct stat info;
        if (mapEnd >= size_ && fstat(fd_, &info) == 0)
            size_ = info.st_size;
        if (!map_ || mapEnd < size_) {
            if (position_ >= size_) {
                unmap();
                viewEnd_ = position_;
                return {};
            }
            if (map_ && position_ > mapEnd) {
                unmap();
                near_ = true;
                begin_ = held_ = nearRun_ = 0;
                return read_near(0, want);
            }
            if (!map_window()) {
                // The system maps no file of this kind, or has no room for a
                // window: the rest is read like a stream.
                reading_ = true;
                return read_on(0, want);
            }
            mapEnd = mapOffset_ + static_cast<off_t>(mapLength_);
        }
    }
    viewEnd_ = mapEnd;
    return {map_ + (position_ - mapOffset_), static_cast<std::size_t>(mapEnd - position_)};
}

std::string_view MappedFile::read_on(std::size_t used, std::size_t want)
{
    begin_ += used;
    position_ += static_cast<off_t>(used);
    want = std::min(want, sizeof block_);
    if (held_ - begin_ < want && !readEnd_ && error_ == 0) {
        std::memmove(block_, block_ + begin_, held_ - begin_);
        held_ -= begin_;
        begin_ = 0;
        // The size a file of /sys gives is no guide to its content: read
        // up to the end the reads report.
        while (held_ < want) {
            const ssize_t got = pread(fd_, block_ + held_, sizeof block_ - held_, position_ + static_cast<off_t>(held_));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                error_ = errno;
            if (got <= 0) {
                readEnd_ = true;
                break;
            }
            held_ += static_cast<std::size_t>(got);
        }
    }
    // What was read before a failed read is still handed out.
    viewEnd_ = position_ + static_cast<off_t>(held_ - begin_);
    return {block_ + begin_, held_ - begin_};
}

std::string_view MappedFile::read_near(std::size_t used, std::size_t want)
{
    position_ += static_cast<off_t>(used);
    if (used > held_ - begin_) {
        begin_ = held_ = nearRun_ = 0;   // a jump past what is held
    } else {
        begin_ += used;
    }
    while (held_ - begin_ < want) {
        ssize_t got = 0;
        if (nearRun_ < NearRun && want <= sizeof block_ && position_ + static_cast<off_t>(held_ - begin_) < size_) {
            std::memmove(block_, block_ + begin_, held_ - begin_);
            held_ -= begin_;
            begin_ = 0;
            const std::size_t ask = std::min(sizeof block_ - held_, std::max(want - held_, NearStep));
            do
                got = pread(fd_, block_ + held_, ask, position_ + static_cast<off_t>(held_));
            while (got < 0 && errno == EINTR);
        }
        if (got <= 0) {
            // A long run, a view larger than the block, the end of the file
            // as it was seen or a failed read: on through a window, which
            // knows what to do at the end and with a file that grows or
            // shrinks.
            near_ = false;
            begin_ = held_ = 0;
            return advance(0, want);
        }
        held_ += static_cast<std::size_t>(got);
        nearRun_ += static_cast<std::size_t>(got);
    }
    viewEnd_ = position_ + static_cast<off_t>(held_ - begin_);
    return {block_ + begin_, held_ - begin_};
}
