// Reading a text stream in the chunks that fgets into a 512-byte buffer gives:
// up to and including the next LF, at most 511 characters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

inline constexpr std::size_t ChunkSize = 512;

// The storage that block reads fill, sized for the build (read_block.cpp):
// 64 KiB where memory is plentiful, a few KB in a 64 KB segment. One serves
// every StreamChunks, since one decode runs at a time.
std::span<char> read_block();

class StreamChunks {
public:
    // With readAhead the stream is read in large blocks, which is much faster
    // but waits for a whole block: only for streams whose reads never wait,
    // such as regular files. Without it every chunk is one fgets.
    // blockSize (clamped to MinBlockSize..the size of read_block()) is for
    // tests that need block boundaries within small inputs.
    StreamChunks(std::FILE* stream, bool readAhead, std::size_t blockSize = SIZE_MAX)
    {
        start(stream, readAhead, blockSize);
    }
    StreamChunks() = default;

    // Begins reading another stream; the block is reused.
    void start(std::FILE* stream, bool readAhead, std::size_t blockSize = SIZE_MAX)
    {
        stream_ = stream;
        readAhead_ = readAhead;
        block_ = read_block().data();
        blockSize_ = std::clamp(blockSize, MinBlockSize, read_block().size());
        atEnd_ = false;
        error_ = 0;
        begin_ = end_ = 0;
    }

    // The next chunk, zero-terminated; false when the stream ended or failed.
    bool next(char (&chunk)[ChunkSize]);

    // Passes over the chunks ahead that cannot contain needle, where this
    // costs less than reading them one by one.
    void skip_until(std::string_view needle);

    // errno of a failed read, 0 when the stream simply ended.
    int error() const { return error_; }

    // Characters taken from the stream but not yet handed out as chunks.
    std::size_t unread() const { return end_ - begin_; }

private:
    static constexpr std::size_t ChunkText = ChunkSize - 1;
    static constexpr std::size_t MinBlockSize = 2 * ChunkSize;

    void refill();
    void note_error();

    std::FILE* stream_ = nullptr;
    bool readAhead_ = false;
    char* block_ = nullptr;
    std::size_t blockSize_ = 0;
    bool atEnd_ = false;
    int error_ = 0;
    // Unread text of the block is [begin_, end_); begin_ is always where a
    // chunk starts.
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};
