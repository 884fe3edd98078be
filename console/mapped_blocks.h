// Views onto a regular file through windows of a read-only memory mapping,
// for systems that map files (POSIX). No copy of the file's bytes is made.
#pragma once

#include "file_blocks.h"

#include <cstddef>
#include <sys/types.h>

class MappedBlocks final : public FileBlocks {
public:
    static constexpr std::size_t DefaultWindow = 4 << 20;

    // window: bytes mapped at a time, rounded to whole pages (at least two).
    explicit MappedBlocks(std::size_t window = DefaultWindow) : window_(window) {}
    ~MappedBlocks() { close(); }
    MappedBlocks(const MappedBlocks&) = delete;
    MappedBlocks& operator=(const MappedBlocks&) = delete;

    // Takes the file open on fd from its current offset on. False when it
    // cannot be mapped (not a regular file, size 0, no offset).
    bool open(int fd);
    void close();

    std::string_view advance(std::size_t used, std::size_t want) override;
    int error() const override { return error_; }

    // The file offset before the last unread characters of the current view.
    off_t offset_before(std::size_t unread) const { return viewEnd_ - static_cast<off_t>(unread); }

private:
    void unmap();
    bool map_window();

    std::size_t window_;
    int fd_ = -1;
    int error_ = 0;
    off_t size_ = 0;       // of the file, as last seen
    off_t position_ = 0;   // file offset of the first byte not yet used
    off_t viewEnd_ = 0;    // file offset after the current view
    char* map_ = nullptr;
    off_t mapOffset_ = 0;
    std::size_t mapLength_ = 0;
};
