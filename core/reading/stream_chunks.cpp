// Chunked stream reading, by fgets or from blocks cut the way fgets would cut.
#include "stream_chunks.h"

#include "marker_search.h"
#include "read_errno.h"

#include <cerrno>
#include <cstring>

void StreamChunks::start(std::FILE* stream, bool readAhead, std::span<char> block, std::size_t blockSize)
{
    stream_ = stream;
    error_ = 0;
    view_ = {};
    used_ = 0;
    blocks_ = nullptr;
    // Without a block to read ahead into, line by line.
    if (readAhead && !block.empty()) {
        streamBlocks_.start(stream, block, blockSize);
        blocks_ = &streamBlocks_;
    }
}

void StreamChunks::start(FileBlocks& blocks)
{
    stream_ = nullptr;
    error_ = 0;
    view_ = {};
    used_ = 0;
    blocks_ = &blocks;
}

std::string_view StreamChunks::rest(std::size_t want)
{
    if (view_.size() - used_ < want) {
        view_ = blocks_->advance(used_, want);
        used_ = 0;
    }
    return {view_.data() + used_, view_.size() - used_};
}

std::size_t StreamChunks::next_size(char (&chunk)[ChunkSize])
{
    if (!blocks_) {
        // fgets does not say how much it read, and the text may hold NUL
        // bytes: after a fill with LF, its terminator is the last NUL, since
        // the text it read holds no LF before its end.
        std::memset(chunk, '\n', ChunkSize);
        if (std::fgets(chunk, ChunkSize, stream_)) {
            std::size_t size = ChunkText;
            while (chunk[size] != '\0')
                --size;
            return size;
        }
        if (std::ferror(stream_))
            error_ = read_errno();
        return 0;
    }

    const std::string_view text = rest(ChunkText);
    std::size_t length = std::min(text.size(), ChunkText);
    if (length == 0)
        return 0;
    if (const void* lf = std::memchr(text.data(), '\n', length))
        length = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
    std::memcpy(chunk, text.data(), length);
    chunk[length] = '\0';
    used_ += length;
    return length;
}

namespace {

// Where a skip may leave the text: the last chunk start at or before limit.
// Chunks start after each LF and every 511 characters within a line; the
// chunk there is kept whole, so a needle that the next view completes is not
// lost.
std::size_t last_chunk_start(std::string_view text, std::size_t limit)
{
    const std::size_t lf = std::string_view(text.data(), limit).rfind('\n');
    const std::size_t lineStart = lf == text.npos ? 0 : lf + 1;
    return lineStart + (limit - lineStart) / (ChunkSize - 1) * (ChunkSize - 1);
}

// lines, counted up to limit, taken back to from: the line ends of
// [from, limit) come off again. before is the CR state at the start of text.
void count_back(LineCount& lines, std::string_view text, std::size_t from, std::size_t limit, bool before)
{
    const bool stateAtFrom = from > 0 ? text[from - 1] == '\r' : before;
    LineCount span{0, stateAtFrom};
    count_line_ends({text.data() + from, limit - from}, span);
    lines.ends -= span.ends;
    lines.afterCr = stateAtFrom;
}

} // namespace

void StreamChunks::skip_until(std::string_view needle, LineCount* lines)
{
    if (!blocks_)
        return;
    const std::size_t want = ChunkText + needle.size();
    const NeedleForms forms(needle);
    for (;;) {
        const std::string_view text = rest(want);
        // With lines, searching and counting in one pass; what the search
        // passed beyond the chunk start it stops at is counted off again.
        const bool before = lines && lines->afterCr;
        SearchStop stop;
        if (lines) {
            stop = find_counting(text, forms, *lines);
        } else {
            const std::size_t hit = find_needle(text, needle);
            stop = {hit != text.npos ? hit : text.size(), hit != text.npos};
        }
        if (!stop.found && text.size() < want) {
            if (lines)
                count_line_ends({text.data() + stop.at, text.size() - stop.at}, *lines);
            used_ += text.size();   // the input ends within this view
            return;
        }
        const std::size_t passed = last_chunk_start(text, stop.at);
        if (lines)
            count_back(*lines, text, passed, stop.at, before);
        used_ += passed;
        if (stop.found || passed == 0)
            return;
    }
}
