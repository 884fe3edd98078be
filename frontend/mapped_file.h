// Views onto a regular file, read in place through windows of a read-only
// memory mapping (systems that map files: POSIX). Where the system will not
// map the file (files of /sys, an address space too small for a window), the
// rest of it is read into a block of this object instead.
#pragma once

#include "file_blocks.h"

#include <cstddef>
#include <sys/types.h>

class MappedFile final : public FileBlocks {
public:
    static constexpr std::size_t DefaultWindow = 4 << 20;

    // window: bytes mapped at a time, rounded to whole pages (at least two).
    explicit MappedFile(std::size_t window = DefaultWindow) : window_(window) {}
    ~MappedFile() { close(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Takes the file open on fd from its current offset on. False when it is
    // not for this class (not a regular file, size 0, no offset).
    bool open(int fd);
    void close();

    std::string_view advance(std::size_t used, std::size_t want) override;
    int error() const override { return error_; }

    // The file offset before the last unread characters of the current view.
    off_t offset_before(std::size_t unread) const { return viewEnd_ - static_cast<off_t>(unread); }

    // True once a mapping failed and the file is read instead.
    bool reading() const { return reading_; }

private:
    // After a jump past the window, the bytes there are read NearStep at a
    // time into block_, up to NearRun of them in a row, before a window is
    // mapped again: a reading that jumps from marker to marker uses little
    // of each window, and mapping one costs far more than reading that much.
    static constexpr std::size_t NearStep = 8 << 10;
    static constexpr std::size_t NearRun = 256 << 10;

    void unmap();
    bool map_window();
    std::string_view read_on(std::size_t used, std::size_t want);
    std::string_view read_near(std::size_t used, std::size_t want);

    std::size_t window_;
    int fd_ = -1;
    int error_ = 0;
    off_t size_ = 0;       // of the file, as last seen
    off_t position_ = 0;   // file offset of the first byte not yet used
    off_t viewEnd_ = 0;    // file offset after the current view
    char* map_ = nullptr;
    off_t mapOffset_ = 0;
    std::size_t mapLength_ = 0;

    // Reading instead of mapping, for good or near a jump: the view is
    // block_[begin_, held_), which holds the file from position_ on.
    bool reading_ = false;
    bool near_ = false;
    std::size_t nearRun_ = 0;   // bytes read in a row since the jump
    bool readEnd_ = false;
    std::size_t begin_ = 0;
    std::size_t held_ = 0;
    char block_[1 << 16];
};
