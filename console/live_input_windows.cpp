// Live input on Windows: a pipe of Windows' own gives what has arrived, read
// below the C library, which has read nothing of it yet (its gzip test only
// peeks at such a pipe). Other pipes (the host's, under Wine) are read as
// before, in blocks.
#include "live_input.h"

#include "view_buffer.h"

#include <io.h>
#include <windows.h>

namespace {

class PipeBlocks final : public FileBlocks {
public:
    explicit PipeBlocks(HANDLE pipe) : pipe_(pipe) {}

    std::string_view advance(std::size_t used, std::size_t want) override
    {
        for (std::size_t left = buffer_.use(used); left < want && !atEnd_; left = buffer_.use(0)) {
            std::size_t size = 0;
            char* to = buffer_.room(size);
            DWORD got = 0;
            if (!ReadFile(pipe_, to, static_cast<DWORD>(size), &got, nullptr)) {
                const DWORD error = GetLastError();
                if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF)
                    error_ = EIO;
                atEnd_ = true;
            }
            buffer_.added(got);
        }
        return buffer_.view();
    }
    int error() const override { return error_; }

private:
    HANDLE pipe_;
    ViewBuffer buffer_;
    bool atEnd_ = false;
    int error_ = 0;
};

} // namespace

struct LiveInput::State {
    PipeBlocks blocks;
};

LiveInput::LiveInput(std::FILE* stream)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD available = 0;
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE &&
        PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr))
        state_ = std::make_unique<State>(State{PipeBlocks(handle)});
}

LiveInput::~LiveInput() = default;

FileBlocks* LiveInput::blocks() { return state_ ? &state_->blocks : nullptr; }
