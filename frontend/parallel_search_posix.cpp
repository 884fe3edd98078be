// The ranges are handed out in file order; a thread that finds a marker in a
// range makes the threads give up the ranges after it, while every range
// before it is searched to its end, so the earliest marker wins. Each range
// also notes its last LF before its marker (or its end), where the line of
// the winning marker begins.
#include "parallel_search_posix.h"

#include "marker_search.h"
#include "pread_fully_posix.h"
#include "report_markers.h"
#include "stream_chunks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <exception>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr off_t PieceText = ChunkSize - 1;

struct RangeResult {
    off_t marker = -1;    // offset of the first whole marker in the range
    off_t lastLf = -1;    // offset of the last LF before it, or before the range's end
    bool complete = false;   // read to its end or to its marker
    // Where lines are counted: the line ends of the range before its marker,
    // as if the range began a text; its first byte joins it to the range
    // before (a CR LF across two ranges is one line end).
    LineCount lines;
    bool firstIsLf = false;
};

class Search {
public:
    Search(int fd, off_t start, off_t limit, const SearchPlan& plan, bool countLines)
        : fd_(fd), start_(start), limit_(limit), countLines_(countLines), rangeSize_(std::max<off_t>(plan.rangeSize, 1)),
          blockSize_(std::max<std::size_t>(std::min<std::size_t>(plan.blockSize, static_cast<std::size_t>(rangeSize_)), 1)),
          results_(static_cast<std::size_t>((limit - start + rangeSize_ - 1) / rangeSize_)),
          winner_(results_.size())
    {
    }

    // Searches ranges until none is left that could hold the first marker.
    // Without memory for its block a thread leaves the ranges to the others.
    void work() noexcept
    {
        std::vector<char> block;
        try {
            block.resize(blockSize_ + MarkerReach);
        } catch (const std::bad_alloc&) {
            return;
        }
        for (;;) {
            const std::size_t range = next_.fetch_add(1);
            if (range >= results_.size() || range > winner_.load())
                return;
            search_range(range, block.data());
        }
    }

    // The offset where the decode may begin (see first_report_piece).
    off_t piece_start() const
    {
        const std::size_t last = std::min(winner_.load(), results_.size() - 1);
        off_t lineStart = start_;
        for (std::size_t range = 0; range <= last; ++range) {
            const RangeResult& result = results_[range];
            if (!result.complete)
                return start_;
            if (result.lastLf >= 0)
                lineStart = result.lastLf + 1;
        }
        return lineStart + (stop() - lineStart) / PieceText * PieceText;
    }

    // The line ends from start to stop(), the ranges' counts joined.
    LineCount lines_to_stop() const
    {
        const std::size_t last = std::min(winner_.load(), results_.size() - 1);
        LineCount total;
        for (std::size_t range = 0; range <= last; ++range) {
            const RangeResult& result = results_[range];
            const off_t from = start_of(range);
            const off_t to = result.marker >= 0 ? result.marker : std::min(from + rangeSize_, limit_);
            if (to == from)
                continue;
            total.ends += result.lines.ends - (total.afterCr && result.firstIsLf ? 1 : 0);
            total.afterCr = result.lines.afterCr;
        }
        return total;
    }

    // Where the search stopped: the first marker, else the limit.
    off_t stop() const
    {
        const std::size_t last = std::min(winner_.load(), results_.size() - 1);
        return results_[last].marker >= 0 ? results_[last].marker : limit_;
    }

private:
    off_t start_of(std::size_t range) const { return start_ + static_cast<off_t>(range) * rangeSize_; }

    void search_range(std::size_t range, char* block)
    {
        RangeResult& result = results_[range];
        const off_t begin = start_of(range);
        const off_t end = std::min(begin + rangeSize_, limit_);
        for (off_t at = begin; at < end; at += static_cast<off_t>(blockSize_)) {
            if (winner_.load() < range)
                return;   // an earlier range holds a marker: this one does not matter
            const std::size_t own = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(blockSize_), end - at));
            const std::size_t want = own + MarkerReach;   // the limit leaves room for it
            if (!pread_fully(fd_, block, want, at))
                return;
            const std::size_t marker = countLines_ ? first_marker_counting({block, want}, own, result.lines)
                                                   : first_marker_before({block, want}, own);
            const std::size_t before = std::min(marker, own);
            if (const void* lf = memrchr(block, '\n', before))
                result.lastLf = at + (static_cast<const char*>(lf) - block);
            if (countLines_ && at == begin)
                result.firstIsLf = before > 0 && block[0] == '\n';
            if (marker != std::string_view::npos) {
                result.marker = at + static_cast<off_t>(marker);
                result.complete = true;
                std::size_t known = winner_.load();
                while (range < known && !winner_.compare_exchange_weak(known, range)) {
                }
                return;
            }
        }
        result.complete = true;
    }


    // The first whole marker that begins before own in text, or npos: the
    // reading's own search and forms.
    static std::size_t first_marker_before(std::string_view text, std::size_t own)
    {
        const std::size_t at = first_marker(text);
        return at < own ? at : std::string_view::npos;
    }

    // The same, with the line ends of text before the marker (or own)
    // counted on into lines in the same pass.
    static std::size_t first_marker_counting(std::string_view text, std::size_t own, LineCount& lines)
    {
        const LineCount before = lines;
        const SearchStop stop = find_counting(text, MarkerForms, lines);
        if (stop.found && stop.at < own)
            return stop.at;
        if (stop.found) {   // counted beyond own, to a marker the next block holds
            lines = before;
            count_line_ends(text.substr(0, own), lines);
        }
        return std::string_view::npos;
    }

    const int fd_;
    const off_t start_;
    const off_t limit_;
    const bool countLines_;
    const off_t rangeSize_;
    const std::size_t blockSize_;
    std::vector<RangeResult> results_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> winner_;   // the earliest range known to hold a marker, else the count
};

} // namespace

namespace {

// The line ends of [from, to) of the file, counted on into lines; false when
// a read fails.
bool count_file_lines(int fd, off_t from, off_t to, LineCount& lines)
{
    char block[4096];
    while (from < to) {
        const ssize_t n = pread(fd, block, static_cast<std::size_t>(std::min<off_t>(to - from, sizeof block)), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        count_line_ends({block, static_cast<std::size_t>(n)}, lines);
        from += n;
    }
    return true;
}

} // namespace

off_t first_report_piece(int fd, off_t start, off_t end, const SearchPlan& plan, LineCount* lines)
{
    // Every marker that begins before limit ends within the file; from
    // there on the decode itself looks, also at what the file grows by.
    const off_t limit = end - static_cast<off_t>(MarkerReach);
    if (limit <= start)
        return start;
    try {
        Search search(fd, start, limit, plan, lines != nullptr);
        std::vector<std::thread> helpers;
        try {
            helpers.reserve(plan.threads - 1);
            for (unsigned i = 1; i < plan.threads; ++i)
                helpers.emplace_back([&search] { search.work(); });
        } catch (const std::exception&) {
            // Fewer threads than asked for: the ranges are shared by those there are.
        }
        search.work();
        for (std::thread& helper : helpers)
            helper.join();
        const off_t begin = search.piece_start();   // ranges that no thread took leave it at start
        if (!lines || begin == start)
            return begin;
        // The counts run to where the search stopped; the lines of the
        // stretch from the piece's start to there come off again.
        const LineCount total = search.lines_to_stop();
        char before = 0;
        if (pread(fd, &before, 1, begin - 1) != 1)
            return start;
        LineCount stretch{0, before == '\r'};
        if (!count_file_lines(fd, begin, search.stop(), stretch))
            return start;
        lines->ends += total.ends - stretch.ends;
        lines->afterCr = before == '\r';
        return begin;
    } catch (const std::bad_alloc&) {
        return start;
    }
}
