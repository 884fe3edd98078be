// The every-report reading of a large regular file with threads searching
// ahead of it: they take ranges of the file in order, find every whole
// marker and count the line ends before each, so that the reading passes
// over the text between reports without looking at it. What the reading
// decodes and writes is what it would have without them.
#pragma once

#include "file_blocks.h"
#include "parallel_search_posix.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

class MappedFile;

class SearchedFile final : public FileBlocks {
public:
    // The views of file, open on fd from offset start on, whose size was
    // end; plan.threads threads search it, none of them the caller's. The
    // file's markers are searched up to where every one lies whole within
    // end; after that, and in what the file grows by, the reading searches.
    SearchedFile(MappedFile& file, int fd, off_t start, off_t end, const SearchPlan& plan);
    ~SearchedFile();
    SearchedFile(const SearchedFile&) = delete;
    SearchedFile& operator=(const SearchedFile&) = delete;

    std::string_view advance(std::size_t used, std::size_t want) override;
    int error() const override;
    bool next_marker_line(std::uint64_t from, MarkerLine& line) override;

private:
    struct Marker {
        off_t at;             // where it begins
        off_t lineStart;      // where its line begins, -1: before the range
        std::uint64_t ends;   // line ends of the range before it, the range read as a text of its own
        bool afterCr;         // the byte before the line start is a CR
    };
    enum class State { Free, Taken, Done, Failed };
    struct Range {
        // Set under the mutex; read without it by the reading, which waits
        // under it only while the range is not searched yet.
        std::atomic<State> state{State::Free};
        std::vector<Marker> markers;
        std::uint64_t ends = 0;   // the range's line ends, read as a text of its own
        bool firstIsLf = false;   // joins a CR at the end of the range before it
        bool lastIsCr = false;
        off_t lastLineStart = -1;   // after its last line end, -1: none
        bool lastAfterCr = false;
    };

    void work() noexcept;
    bool search_range(std::size_t index, Range& range, char* block);
    off_t begin_of(std::size_t index) const { return start_ + static_cast<off_t>(index) * rangeSize_; }
    bool give(off_t lineStart, bool afterCr, std::uint64_t ends, off_t from, off_t marker, MarkerLine& line) const;

    MappedFile& file_;
    const int fd_;
    const off_t start_;
    const off_t limit_;
    const off_t rangeSize_;
    const std::size_t blockSize_;
    const std::size_t count_;   // ranges

    // Shared with the threads, under mutex_: a range is taken only while
    // the reading has let go of the one a window before it.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_ptr<Range[]> window_;
    std::size_t windowSize_ = 0;
    std::size_t next_ = 0;       // the next range to take
    std::size_t released_ = 0;   // ranges the reading has passed
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;

    // The reading's own: where it stands in the ranges.
    std::size_t cursor_ = 0;
    std::size_t marker_ = 0;
    std::uint64_t endsBefore_ = 0;   // line ends from start to the cursor's range
    bool crBefore_ = false;          // the text before the cursor's range ends in CR
    off_t lineStart_ = -1;           // the last line start before the cursor's range
    bool lineAfterCr_ = false;
    bool failed_ = false;
};
