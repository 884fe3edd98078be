// Whole-line reading of logs, with the line count kept over skipped text.
#include "log_reader.h"

#include "read_errno.h"
#include "report_markers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Moves the unread part [begin, end) of buffer to its start and has read fill
// the room behind it; returns what read gave.
template <typename Read>
std::size_t compact_and_read(char* buffer, std::size_t& begin, std::size_t& end, std::size_t capacity, Read read)
{
    std::memmove(buffer, buffer + begin, end - begin);
    end -= begin;
    begin = 0;
    const std::size_t got = read(buffer + end, capacity - end);
    end += got;
    return got;
}

} // namespace

LogReader::LogReader(std::FILE* stream, std::size_t maxPiece)
    : stream_(stream), maxPiece_(std::clamp<std::size_t>(maxPiece, 256, MaxPiece))
{
}

LogReader::LogReader(FileBlocks& blocks, std::size_t maxPiece)
    : blocks_(&blocks), maxPiece_(std::clamp<std::size_t>(maxPiece, 256, MaxPiece))
{
}

std::size_t LogReader::read_raw(char* out, std::size_t capacity)
{
    if (!blocks_) {
        const std::size_t got = std::fread(out, 1, capacity, stream_);
        if (got < capacity && error_ == 0 && std::ferror(stream_))
            error_ = read_errno();
        return got;
    }
    std::size_t n = 0;
    while (n < capacity) {
        const std::string_view view = blocks_->advance(viewUsed_, 1);
        viewUsed_ = std::min(view.size(), capacity - n);
        if (viewUsed_ == 0) {
            if (error_ == 0)
                error_ = blocks_->error();
            break;
        }
        std::memcpy(out + n, view.data(), viewUsed_);
        n += viewUsed_;
    }
    return n;
}

// Fills out with up to capacity characters of 8-bit text; 0 only at the end.
// A UTF-16 code unit below 0x100 is that byte, every other character one '?'.
std::size_t LogReader::read_text(char* out, std::size_t capacity)
{
    if (encoding_ == Encoding::Unknown) {
        const std::size_t got = read_raw(out, 2);
        const std::string_view start(out, got);
        if (start == "\xFF\xFE")
            encoding_ = Encoding::Utf16Little;
        else if (start == "\xFE\xFF")
            encoding_ = Encoding::Utf16Big;
        else {
            encoding_ = Encoding::Bytes;
            return got < 2 ? got : got + read_raw(out + 2, capacity - 2);
        }
    }
    if (encoding_ == Encoding::Bytes)
        return read_raw(out, capacity);

    std::size_t n = 0;
    while (n + 2 <= capacity) {
        if (rawEnd_ - rawBegin_ < 2) {
            if (rawAtEnd_) {
                if (rawEnd_ > rawBegin_) {   // an odd byte at the end
                    out[n++] = '?';
                    rawBegin_ = rawEnd_;
                }
                break;
            }
            rawAtEnd_ = compact_and_read(raw_, rawBegin_, rawEnd_, RawSize,
                                         [this](char* to, std::size_t room) { return read_raw(to, room); }) == 0;
            continue;
        }
        const unsigned b0 = static_cast<unsigned char>(raw_[rawBegin_]);
        const unsigned b1 = static_cast<unsigned char>(raw_[rawBegin_ + 1]);
        rawBegin_ += 2;
        const unsigned unit = encoding_ == Encoding::Utf16Little ? b0 | b1 << 8 : b0 << 8 | b1;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (pendingHigh_) {
            out[n++] = '?';   // a pair, or a high surrogate alone: one character either way
            pendingHigh_ = false;
            if (low)
                continue;
        }
        if (high)
            pendingHigh_ = true;
        else
            out[n++] = unit < 0x100 ? static_cast<char>(unit) : '?';
    }
    if (n == 0 && pendingHigh_) {
        out[n++] = '?';
        pendingHigh_ = false;
    }
    return n;
}

void LogReader::refill()
{
    if (atEnd_)
        return;
    if (blocks_ && encoding_ == Encoding::Unknown) {
        const std::string_view start = blocks_->advance(0, 2);
        encoding_ = start.starts_with("\xFF\xFE")   ? Encoding::Utf16Little
                    : start.starts_with("\xFE\xFF") ? Encoding::Utf16Big
                                                    : Encoding::Bytes;
        if (encoding_ != Encoding::Bytes)
            viewUsed_ = 2;
    }
    if (blocks_ && encoding_ == Encoding::Bytes) {
        // The unread rest of the view and at least one character more.
        const std::size_t available = end_ - begin_;
        const std::string_view view = blocks_->advance(begin_, available + 1);
        viewStart_ += begin_;
        text_ = view.empty() ? block_ : view.data();
        begin_ = 0;
        end_ = view.size();
        if (end_ <= available) {
            atEnd_ = true;
            error_ = blocks_->error();
        }
        return;
    }
    atEnd_ = compact_and_read(block_, begin_, end_, BlockSize,
                              [this](char* to, std::size_t room) { return read_text(to, room); }) == 0;
}

bool LogReader::ensure(std::size_t count)
{
    while (end_ - begin_ < count && !atEnd_)
        refill();
    return end_ - begin_ >= count;
}

// The LF of a CR LF whose CR ended the text before.
void LogReader::pass_line_end_rest()
{
    if (restore_) {
        *restore_ = restoreByte_;
        restore_ = nullptr;
    }
    if (afterCr_ && ensure(1) && text_[begin_] == '\n')
        ++begin_;
    afterCr_ = false;
}

// The piece of size characters at begin_, zero-terminated where the caller
// may write: in place in block_, or a copy of the view's characters. cut: the
// piece ends inside its line, so its terminator covers a character to come.
char* LogReader::hold(std::size_t size, bool cut)
{
    char* text = block_;
    if (!blocks_ || encoding_ != Encoding::Bytes) {
        text += begin_;
        if (cut) {
            restore_ = text + size;
            restoreByte_ = *restore_;
        }
    } else {
        std::memcpy(text, text_ + begin_, size);
    }
    text[size] = '\0';   // the block has room for it
    return text;
}

// At a line start past what the blocks said: what they know of the next
// marker from here.
void LogReader::learn_next_marker()
{
    const std::uint64_t at = viewStart_ + begin_;
    if (known_ && at <= knownMarker_)
        return;
    MarkerLine line;
    known_ = blocks_->next_marker_line(at, line) && line.marker != MarkerLine::NoMarker;
    knownFrom_ = at;
    knownMarker_ = line.marker;
}

// What is known of the first whole marker of the piece of size characters
// at begin_, as LinePiece::marker says it.
std::size_t LogReader::known_marker(const char* text, std::size_t size) const
{
    const std::uint64_t at = viewStart_ + begin_;
    if (!known_ || at < knownFrom_ || knownMarker_ < at)
        return LinePiece::MarkerUnknown;
    if (knownMarker_ - at >= size)
        return LinePiece::NoMarker;   // a form that began in the piece would begin before it
    const auto marker = static_cast<std::size_t>(knownMarker_ - at);
    // Only a form that the piece holds whole is found in it.
    return marker_length({text + marker, size - marker}) != 0 ? marker : LinePiece::MarkerUnknown;
}

bool LogReader::next(LinePiece& piece)
{
    pass_line_end_rest();
    const bool hints = blocks_ && encoding_ == Encoding::Bytes;
    if (hints && atLineStart_)
        learn_next_marker();
    for (;;) {
        const std::size_t available = end_ - begin_;
        const std::size_t span = std::min(available, maxPiece_);
        const char* text = text_ + begin_;
        const auto* lf = static_cast<const char*>(std::memchr(text, '\n', span));
        const auto* cr = static_cast<const char*>(std::memchr(text, '\r', lf ? static_cast<std::size_t>(lf - text) : span));
        const char* end = cr ? cr : lf;
        piece.line = line_;
        piece.lineStart = atLineStart_;
        piece.marker = LinePiece::MarkerUnknown;
        if (end) {
            afterCr_ = *end == '\r';
            piece.size = static_cast<std::size_t>(end - text);
            if (hints)
                piece.marker = known_marker(text, piece.size);
            piece.text = hold(piece.size, false);
            piece.lineEnd = true;
            begin_ += piece.size + 1;
            ++line_;
            atLineStart_ = true;
            return true;
        }
        if (available >= maxPiece_) {
            piece.size = maxPiece_;
            if (hints)
                piece.marker = known_marker(text, piece.size);
            piece.text = hold(piece.size, true);
            piece.lineEnd = false;
            begin_ += maxPiece_;
            atLineStart_ = false;
            return true;
        }
        if (!atEnd_) {
            refill();
            continue;
        }
        if (available == 0)
            return false;
        piece.size = available;
        if (hints)
            piece.marker = known_marker(text, piece.size);
        piece.text = hold(piece.size, false);
        piece.lineEnd = true;
        begin_ = end_;
        ++line_;
        atLineStart_ = true;
        return true;
    }
}

void LogReader::give_back(std::size_t count) { begin_ -= count; }

// Passes over the text that a search ahead of the reading found without a
// marker, to the line of the next one; the search below then finds it there
// as it would have from here. True where the reading then stands at the
// start of a line whose marker lies no more than keep characters into it:
// there the search would stop at once and leave the reading as it is.
bool LogReader::jump_to_marker_line(std::size_t keep)
{
    if (encoding_ == Encoding::Unknown)
        refill();
    MarkerLine line;
    const std::uint64_t at = viewStart_ + begin_;
    if (encoding_ != Encoding::Bytes || !atLineStart_ || !blocks_->next_marker_line(at, line) || line.offset < at)
        return false;
    if (line.marker != MarkerLine::NoMarker) {
        known_ = true;
        knownFrom_ = at;
        knownMarker_ = line.marker;
    }
    const bool markerNear = line.marker != MarkerLine::NoMarker && line.marker - line.offset <= keep;
    if (line.offset == at)
        return markerNear;
    const std::uint64_t skip = line.offset - viewStart_;
    if (skip <= end_) {
        begin_ = static_cast<std::size_t>(skip);
    } else {
        const std::string_view view = blocks_->advance(static_cast<std::size_t>(skip), 1);
        viewStart_ = line.offset;
        text_ = view.empty() ? block_ : view.data();
        begin_ = 0;
        end_ = view.size();
        if (view.empty()) {
            atEnd_ = true;
            error_ = blocks_->error();
        }
    }
    line_ = 1 + line.lineEnds;
    afterCr_ = line.afterCr;
    atLineStart_ = true;
    return markerNear;
}

void LogReader::skip_to_marker(std::size_t keep)
{
    pass_line_end_rest();
    if (blocks_ && jump_to_marker_line(keep))
        return;
    skip_to(MarkerForms, keep);
}

void LogReader::skip_to(const NeedleForms& forms, std::size_t keep)
{
    pass_line_end_rest();
    for (bool searched = false;; searched = true) {
        // Text already searched leaves at most a possible form and the
        // characters kept before it, so a refill moves little.
        if (searched || end_ - begin_ < forms.longest())
            refill();
        const std::string_view text(text_ + begin_, end_ - begin_);
        if (text.empty())
            return;
        LineCount lines{0, afterCr_};
        const SearchStop stop = find_counting(text, forms, lines);
        // Where a search for forms.start alone would stop: at the first one
        // in the form's line; in the line that runs on into the next view,
        // whose form may still come; else not in this view.
        bool found = stop.found;
        std::size_t limit = stop.at;
        if (found) {
            const std::size_t line = line_start_before(text, stop.at);
            limit = line + find_needle({text.data() + line, stop.at - line + forms.start.size()}, forms.start);
        } else if (atEnd_) {
            limit = text.size();
        } else {
            const std::size_t line = line_start_before(text, text.size());
            if (const std::size_t at = find_needle({text.data() + line, text.size() - line}, forms.start);
                at != text.npos) {
                limit = line + at;
                found = true;
            }
        }
        const std::size_t lower = limit > keep ? limit - keep : 0;
        std::size_t start = limit;
        while (start > lower && !is_line_end(text[start - 1]))
            --start;
        const bool lineStart = start > lower || (lower == 0 ? atLineStart_ : is_line_end(text[lower - 1]));
        // The text from start to stop.at holds no line end; the search
        // counted nothing after stop.at.
        if (start > stop.at)
            count_line_ends({text.data() + stop.at, start - stop.at}, lines);
        line_ += lines.ends;
        if (start > 0)
            afterCr_ = text[start - 1] == '\r';
        atLineStart_ = lineStart;
        begin_ += start;
        if (found || atEnd_)
            return;
    }
}
