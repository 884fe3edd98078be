// Chunked stream reading, by fgets or by blocks cut the way fgets would cut.
#include "stream_chunks.h"

#include <cerrno>
#include <cstring>

void StreamChunks::note_error()
{
    if (std::ferror(stream_))
        error_ = errno != 0 ? errno : EIO;
}

void StreamChunks::refill()
{
    if (atEnd_)
        return;
    std::memmove(block_, block_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    const std::size_t wanted = blockSize_ - end_;
    const std::size_t got = std::fread(block_ + end_, 1, wanted, stream_);
    end_ += got;
    if (got < wanted) {
        atEnd_ = true;
        note_error();
    }
}

bool StreamChunks::next(char (&chunk)[ChunkSize])
{
    if (!readAhead_) {
        if (std::fgets(chunk, ChunkSize, stream_))
            return true;
        note_error();
        return false;
    }

    if (end_ - begin_ < ChunkText)
        refill();
    std::size_t length = std::min(end_ - begin_, ChunkText);
    if (length == 0)
        return false;
    if (const void* lf = std::memchr(block_ + begin_, '\n', length))
        length = static_cast<std::size_t>(static_cast<const char*>(lf) - (block_ + begin_)) + 1;
    std::memcpy(chunk, block_ + begin_, length);
    chunk[length] = '\0';
    begin_ += length;
    return true;
}

void StreamChunks::skip_until(std::string_view needle)
{
    if (!readAhead_)
        return;
    for (;;) {
        if (end_ - begin_ < ChunkText + needle.size())
            refill();
        const std::string_view text(block_ + begin_, end_ - begin_);
        if (text.empty())
            return;
        const std::size_t hit = text.find(needle);
        const std::size_t limit = hit != text.npos ? hit : text.size();
        // Chunks start after each LF and every 511 characters within a line:
        // move to the last chunk start at or before limit. The chunk there is
        // kept whole, so a needle that the next block completes is not lost.
        const std::size_t lf = text.substr(0, limit).rfind('\n');
        const std::size_t lineStart = lf == text.npos ? 0 : lf + 1;
        begin_ += lineStart + (limit - lineStart) / ChunkText * ChunkText;
        if (hit != text.npos)
            return;
        if (atEnd_) {
            begin_ = end_;
            return;
        }
    }
}
