// Large views onto the bytes of a regular file, through which the chunk
// reader takes a file in blocks instead of one line at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

// Where the line of the next whole report marker begins, as a search that
// ran ahead of the reading found it; offsets and line ends count from where
// the blocks began.
struct MarkerLine {
    static constexpr std::uint64_t NoMarker = UINT64_MAX;

    std::uint64_t offset = 0;     // the line's first byte
    std::uint64_t lineEnds = 0;   // line ends before it
    bool afterCr = false;         // the byte before it is a CR
    std::uint64_t marker = NoMarker;   // the marker's first byte; NoMarker for a last line start
};

class FileBlocks {
public:
    // Moves on by used bytes of the current view and returns the view from
    // there on: at least want bytes unless the file ends sooner, empty at the
    // end of the file and after a failure. A view stays valid until the next
    // call.
    virtual std::string_view advance(std::size_t used, std::size_t want) = 0;

    // errno of a failed read, 0 when the file simply ended.
    virtual int error() const = 0;

    // For a reading at a line start at offset from: the line that holds the
    // next whole marker (either form) at or after from, also where that line
    // begins at from, or where none was found before the end of what was
    // searched, the last line start after from; no line end and no marker
    // between from and it. False where nothing is known beyond from. After a
    // true, advance may move past the view's end, by as much as the line's
    // offset asks.
    virtual bool next_marker_line(std::uint64_t from, MarkerLine& line)
    {
        (void)from;
        (void)line;
        return false;
    }

protected:
    ~FileBlocks() = default;
};

// Blocks read through a stdio stream into the caller's buffer; for systems
// whose files are read through a text-mode translation, and for tests.
class StreamBlocks final : public FileBlocks {
public:
    static constexpr std::size_t MinBlockSize = 1024;

    // block holds at least MinBlockSize bytes; blockSize (clamped to
    // MinBlockSize..the size of block) is for tests that need block
    // boundaries within small inputs.
    void start(std::FILE* stream, std::span<char> block, std::size_t blockSize = SIZE_MAX)
    {
        stream_ = stream;
        block_ = block.data();
        blockSize_ = std::clamp(blockSize, MinBlockSize, block.size());
        atEnd_ = false;
        error_ = 0;
        begin_ = end_ = 0;
    }

    std::string_view advance(std::size_t used, std::size_t want) override;
    int error() const override { return error_; }

private:
    std::FILE* stream_ = nullptr;
    char* block_ = nullptr;
    std::size_t blockSize_ = 0;
    bool atEnd_ = false;
    int error_ = 0;
    std::size_t begin_ = 0;   // the current view is [begin_, end_)
    std::size_t end_ = 0;
};
