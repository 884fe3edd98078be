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

class PipeBlocks final : public FileBlocks {
public:
    PipeBlocks(std::FILE* stream, int fd) : stream_(stream), fd_(fd) {}

    std::string_view advance(std::size_t used, std::size_t want) override
    {
        for (std::size_t left = buffer_.use(used); left < want && !atEnd_; left = buffer_.use(0)) {
            std::size_t size = 0;
            char* to = buffer_.room(size);
            const std::size_t got = std::fread(to, 1, size, stream_);
            buffer_.added(got);
            if (std::feof(stream_)) {
                atEnd_ = true;
            } else if (std::ferror(stream_)) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    error_ = errno != 0 ? errno : EIO;
                    atEnd_ = true;
                    break;
                }
                // Nothing more has come: the stream is fine, and waits.
                std::clearerr(stream_);
                if (got == 0) {
                    pollfd wait{.fd = fd_, .events = POLLIN, .revents = 0};
                    poll(&wait, 1, -1);
                }
            }
        }
        return buffer_.view();
    }
    int error() const override { return error_; }

private:
    std::FILE* stream_;
    int fd_;
    ViewBuffer buffer_;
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
