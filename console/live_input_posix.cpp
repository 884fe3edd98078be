// Live input on POSIX systems: the descriptor is made non-blocking while the
// decode reads it, so that the stream gives what has arrived (its own buffer
// first), and poll waits for more only when nothing is there.
#include "live_input.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Room for a view of more than the longest piece the reading holds, and the
// unread rest of the last one.
constexpr std::size_t BlockSize = 1 << 17;

class PipeBlocks final : public FileBlocks {
public:
    PipeBlocks(std::FILE* stream, int fd) : stream_(stream), fd_(fd), block_(BlockSize) {}

    std::string_view advance(std::size_t used, std::size_t want) override
    {
        begin_ += used;
        while (end_ - begin_ < want && !atEnd_) {
            if (end_ == block_.size() || begin_ > block_.size() / 2) {
                std::copy(block_.begin() + static_cast<std::ptrdiff_t>(begin_),
                          block_.begin() + static_cast<std::ptrdiff_t>(end_), block_.begin());
                end_ -= begin_;
                begin_ = 0;
            }
            const std::size_t got = std::fread(block_.data() + end_, 1, block_.size() - end_, stream_);
            end_ += got;
            if (got != 0)
                continue;
            if (std::feof(stream_)) {
                atEnd_ = true;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                std::clearerr(stream_);
                pollfd wait{.fd = fd_, .events = POLLIN, .revents = 0};
                poll(&wait, 1, -1);
            } else {
                error_ = errno != 0 ? errno : EIO;
                atEnd_ = true;
            }
        }
        return {block_.data() + begin_, end_ - begin_};
    }
    int error() const override { return error_; }

private:
    std::FILE* stream_;
    int fd_;
    std::vector<char> block_;
    std::size_t begin_ = 0;   // the current view is block_[begin_, end_)
    std::size_t end_ = 0;
    bool atEnd_ = false;
    int error_ = 0;
};

} // namespace

struct LiveInput::State {
    int fd = -1;
    int flags = 0;
    std::unique_ptr<PipeBlocks> blocks;
};

LiveInput::LiveInput(std::FILE* stream)
{
    const int fd = fileno(stream);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || S_ISREG(info.st_mode))
        return;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return;
    state_ = std::make_unique<State>(State{fd, flags, std::make_unique<PipeBlocks>(stream, fd)});
}

// The descriptor may be shared with the programs after this one.
LiveInput::~LiveInput()
{
    if (state_)
        fcntl(state_->fd, F_SETFL, state_->flags);
}

FileBlocks* LiveInput::blocks() { return state_ ? state_->blocks.get() : nullptr; }
