// Reading a text stream in the chunks that fgets into a 512-byte buffer gives:
// up to and including the next LF, at most 511 characters.
#pragma once

#include "file_blocks.h"
#include "line_count.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

inline constexpr std::size_t ChunkSize = 512;

class StreamChunks {
public:
    StreamChunks() = default;

    // Without readAhead every chunk is one fgets. With it the stream is read
    // in large blocks, which is much faster but waits for a whole block: only
    // for streams whose reads never wait, such as regular files. blockSize is
    // for tests that need block boundaries within small inputs.
    StreamChunks(std::FILE* stream, bool readAhead, std::span<char> block = {}, std::size_t blockSize = SIZE_MAX)
    {
        start(stream, readAhead, block, blockSize);
    }
    // Begins reading another stream, or the views that blocks hands out. A
    // stream read ahead is read into block, the caller's.
    void start(std::FILE* stream, bool readAhead, std::span<char> block = {}, std::size_t blockSize = SIZE_MAX);
    void start(FileBlocks& blocks);

    // The next chunk, zero-terminated; false when the input ended or failed.
    bool next(char (&chunk)[ChunkSize]) { return next_size(chunk) != 0; }
    // The same, giving the chunk's size, NUL bytes of the input included; 0
    // when the input ended or failed.
    std::size_t next_size(char (&chunk)[ChunkSize]);

    // Passes over the chunks ahead that cannot contain needle, where this
    // costs less than reading them one by one (in block reading). With
    // lines, the line ends of the text passed over are added to it.
    void skip_until(std::string_view needle, LineCount* lines = nullptr);

    // errno of a failed read, 0 when the input simply ended.
    int error() const { return blocks_ ? blocks_->error() : error_; }

    // Characters taken from the input but not yet handed out as chunks.
    std::size_t unread() const { return view_.size() - used_; }

private:
    static constexpr std::size_t ChunkText = ChunkSize - 1;

    // The view from the first unused character on, with at least want
    // characters where the input has them.
    std::string_view rest(std::size_t want);

    std::FILE* stream_ = nullptr;
    FileBlocks* blocks_ = nullptr;   // nullptr: one fgets per chunk
    int error_ = 0;
    std::string_view view_;          // the current view of blocks_ ...
    std::size_t used_ = 0;           // ... and how much of it is used
    StreamBlocks streamBlocks_;      // blocks_ for a stream read ahead
};
