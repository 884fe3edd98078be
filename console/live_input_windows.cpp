// Live input on Windows: a pipe of Windows' own gives what has arrived, read
// below the C library, which has read nothing of it yet (its gzip test only
// peeks at such a pipe). Other pipes (the host's, under Wine) are read as
// before, in blocks.
#include "live_input.h"

#include "view_buffer.h"

#include <io.h>
#include <windows.h>

namespace {

class PipeBlocks final : public ArrivingBlocks {
public:
    explicit PipeBlocks(HANDLE pipe) : pipe_(pipe) {}

private:
    std::size_t read_some(char* to, std::size_t size) override
    {
        DWORD got = 0;
        if (!ReadFile(pipe_, to, static_cast<DWORD>(size), &got, nullptr)) {
            const DWORD error = GetLastError();
            end(error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF ? EIO : 0);
        }
        return got;
    }

    HANDLE pipe_;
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
