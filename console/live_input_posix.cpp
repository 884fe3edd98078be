// Live input on POSIX systems: the descriptor is made non-blocking while the
// decode reads it, so that the stream gives what has arrived (its own buffer
// first), and poll waits for more only when nothing is there.
#include "live_input.h"

#include "view_buffer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PipeBlocks final : public ArrivingBlocks {
public:
    PipeBlocks(std::FILE* stream, int fd) : stream_(stream), fd_(fd) {}

private:
    std::size_t read_some(char* to, std::size_t size) override
    {
        const std::size_t got = std::fread(to, 1, size, stream_);
        if (std::feof(stream_)) {
            end();
        } else if (std::ferror(stream_)) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                end(errno != 0 ? errno : EIO);
                return got;
            }
            // Nothing more has come: the stream is fine, and waits.
            std::clearerr(stream_);
            if (got == 0) {
                pollfd wait{.fd = fd_, .events = POLLIN, .revents = 0};
                poll(&wait, 1, -1);
            }
        }
        return got;
    }

    std::FILE* stream_;
    int fd_;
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
