// The threads' search for every marker ahead of the every-report reading.
#include "marker_lines_posix.h"

#include "mapped_file.h"
#include "marker_search.h"
#include "pread_fully_posix.h"
#include "report_markers.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <unistd.h>

// Worker threads search a file for markers ahead of one reader, which asks next_marker_line where
// the next line holding a marker begins. The file is cut into numbered ranges; workers claim them
// in order and each leaves its markers and line-end counts in a ring of slots. The reader takes
// the slots in the same order, adds their counts to running totals and frees them, which lets the
// workers go on. The mutex guards claiming and releasing, while a slot's state says which side may
// touch its contents. Any failure only ends the help: the reader is told false from then on.
SearchedFile::SearchedFile(MappedFile& file, int fd, off_t start, off_t end, const SearchPlan& plan)
    : file_(file), fd_(fd), start_(start), limit_(std::max(start, end - static_cast<off_t>(MarkerReach))),
      rangeSize_(std::max<off_t>(plan.rangeSize, 1)),
      blockSize_(std::max<std::size_t>(std::min<std::size_t>(plan.blockSize, static_cast<std::size_t>(rangeSize_)), 1)),
      count_(static_cast<std::size_t>((limit_ - start_ + rangeSize_ - 1) / rangeSize_))
{
    // Two ranges a thread: one searched while the reading passes the other.
    const unsigned threads = std::max(plan.threads, 1u);
    windowSize_ = 2 * std::size_t{threads};
    window_ = std::make_unique<Range[]>(windowSize_);
    // A thread may run as soon as it is created, so the window and the counts that work() uses are
    // set before this.
    try {
        threads_.reserve(threads);
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] { work(); });
    } catch (const std::exception&) {
        // Fewer threads than asked for; with none the reading searches alone.
    }
    if (threads_.empty())
        failed_ = true;
}

SearchedFile::~SearchedFile()
{
    {
        // Setting the flag under the mutex keeps a worker from testing it, missing the change and
        // then sleeping through the notification.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

// The reader's views come straight from file_; the workers read fd_ at explicit offsets into their
// own blocks.
std::string_view SearchedFile::advance(std::size_t used, std::size_t want) { return file_.advance(used, want); }

int SearchedFile::error() const { return file_.error(); }

void SearchedFile::work() noexcept
{
    std::vector<char> block;
    try {
        block.resize(blockSize_ + MarkerReach);
    } catch (const std::bad_alloc&) {
        // The thread still claims ranges without a block and marks them Failed, so the reader
        // never waits for a result that cannot come.
        block.clear();
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        // Range i uses slot i % windowSize_, so it must wait until range i - windowSize_ is
        // released. With 2 threads the window is 4, and range 4 needs slot 0, free once released_
        // is 1.
        changed_.wait(lock, [this] { return stop_ || next_ >= count_ || next_ < released_ + windowSize_; });
        if (stop_ || next_ >= count_)
            return;
        const std::size_t index = next_++;
        Range& range = window_[index % windowSize_];
        range.state.store(State::Taken, std::memory_order_relaxed);
        lock.unlock();
        const bool searched = !block.empty() && search_range(index, range, block.data());
        lock.lock();
        // The release store pairs with the reader's acquire load, which then reads the slot's
        // contents without the mutex.
        range.state.store(searched ? State::Done : State::Failed, std::memory_order_release);
        changed_.notify_all();
    }
}

// Every whole marker that begins in the range, with the line ends before it
// and the last line end before it, counted in the same pass as the search.
bool SearchedFile::search_range(std::size_t index, Range& range, char* block)
{
    range.markers.clear();
    const off_t begin = begin_of(index);
    const off_t end = std::min(begin + rangeSize_, limit_);
    LineCount lines;
    // Stays -1 while the range has shown no line end; the reader then uses the line start carried
    // from earlier ranges.
    off_t lineStart = -1;
    bool afterCr = false;
    // The last line start in block[from, to).
    auto note_line_start = [&](const char* text, off_t at, std::size_t from, std::size_t to) {
        if (const std::size_t i = line_start_before({text + from, to - from}, to - from); i > 0) {
            lineStart = at + static_cast<off_t>(from + i);
            afterCr = text[from + i - 1] == '\r';
        }
    };
    for (off_t at = begin; at < end; at += static_cast<off_t>(blockSize_)) {
        if (stop_.load(std::memory_order_relaxed))
            return false;
        const std::size_t own = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(blockSize_), end - at));
        // A marker that begins in the last bytes of own is still seen whole, and one that begins
        // at own or later is left to the next block or range.
        const std::size_t want = own + MarkerReach;   // the limit leaves room for it
        if (!pread_fully(fd_, block, want, at))
            return false;
        if (at == begin)
            range.firstIsLf = block[0] == '\n';
        // Each search goes on after the last marker; the text up to own is
        // decided (longest - 1 bytes lie beyond it).
        std::size_t from = 0;
        for (;;) {
            const LineCount before = lines;
            const SearchStop stop = find_counting({block + from, want - from}, MarkerForms, lines);
            const std::size_t marker = from + stop.at;
            if (!stop.found || marker >= own) {
                if (stop.found) {
                    // The search counted line ends up to a marker beyond own. Those past own
                    // belong to the next block, so the count is taken back and redone up to own
                    // only.
                    lines = before;
                    count_line_ends({block + from, own - from}, lines);
                }
                note_line_start(block, at, from, own);
                break;
            }
            note_line_start(block, at, from, marker);
            try {
                range.markers.push_back({at + static_cast<off_t>(marker), lineStart, lines.ends, afterCr});
            } catch (const std::bad_alloc&) {
                return false;
            }
            lines.afterCr = false;   // the marker's first byte
            from = marker + 1;
        }
    }
    range.ends = lines.ends;
    range.lastIsCr = lines.afterCr;
    range.lastLineStart = lineStart;
    range.lastAfterCr = afterCr;
    return true;
}

// marker: where the line's marker begins, -1 for a last line start, which
// is no news where the reading already stands there.
bool SearchedFile::give(off_t lineStart, bool afterCr, std::uint64_t ends, off_t from, off_t marker,
                        MarkerLine& line) const
{
    // A line start before from is behind the reader, which is already in that line. One exactly at
    // from is still worth giving when it brings a marker.
    if (lineStart < from || (lineStart == from && marker < 0))
        return false;
    line = {static_cast<std::uint64_t>(lineStart - start_), ends, afterCr,
            marker < 0 ? MarkerLine::NoMarker : static_cast<std::uint64_t>(marker - start_)};
    return true;
}

// Offsets must not go down from call to call, since passed markers are skipped for good and
// finished slots are handed back. A marker that was given stays current until an offset beyond it
// arrives.
bool SearchedFile::next_marker_line(std::uint64_t offset, MarkerLine& line)
{
    if (failed_ || file_.reading())
        return false;
    const off_t from = start_ + static_cast<off_t>(offset);
    for (;;) {
        // After the last range the final line start is given without a marker; the text from
        // limit_ on was not searched for markers that begin there.
        if (cursor_ == count_)
            return give(lineStart_, lineAfterCr_, endsBefore_, from, -1, line);
        Range& range = window_[cursor_ % windowSize_];
        State state = range.state.load(std::memory_order_acquire);
        if (state != State::Done && state != State::Failed) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&range] {
                const State now = range.state.load(std::memory_order_acquire);
                return now == State::Done || now == State::Failed;
            });
            state = range.state.load(std::memory_order_acquire);
        }
        if (state == State::Failed) {
            failed_ = true;
            return false;
        }
        const off_t begin = begin_of(cursor_);
        // Each range counts alone, so a CR ending one and an LF starting the next are counted
        // twice. With 3 ends before and 2 here, the total is 3 + 2 - 1 = 4.
        const std::uint64_t joined = crBefore_ && range.firstIsLf ? 1 : 0;   // a CR LF across the ranges
        while (marker_ < range.markers.size() && range.markers[marker_].at < from)
            ++marker_;
        if (marker_ < range.markers.size()) {
            const Marker& marker = range.markers[marker_];
            if (marker.lineStart < 0)
                return give(lineStart_, lineAfterCr_, endsBefore_, from, marker.at, line);
            return give(marker.lineStart, marker.afterCr, endsBefore_ + marker.ends - (marker.at > begin ? joined : 0),
                        from, marker.at, line);
        }
        endsBefore_ += range.ends - joined;
        crBefore_ = range.lastIsCr;
        if (range.lastLineStart >= 0) {
            lineStart_ = range.lastLineStart;
            lineAfterCr_ = range.lastAfterCr;
        }
        {
            const std::lock_guard lock(mutex_);
            // Without this reset the reader, coming round to the slot again, could take the old
            // Done for the new range's result.
            range.state.store(State::Free, std::memory_order_relaxed);
            ++released_;
        }
        changed_.notify_all();
        ++cursor_;
        marker_ = 0;
    }
}
