// Inflating a gzip stream into views for the decoder.
#include "gzip_blocks.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <new>

#ifdef QD_INFLATE_ISAL
#include <isa-l/igzip_lib.h>
#endif

namespace {

constexpr std::size_t InSize = 1 << 16;
constexpr std::size_t OutSize = 1 << 18;
constexpr int GzipOnly = 16 + MAX_WBITS;   // a gzip header and trailer, nothing else

} // namespace

GzipBlocks::GzipBlocks() : in_(InSize), out_(OutSize) {}

void GzipBlocks::IsalDeleter::operator()(inflate_state* state) const
{
#ifdef QD_INFLATE_ISAL
    delete state;
#else
    (void)state;
#endif
}

GzipBlocks::~GzipBlocks()
{
    if (ready_)
        inflateEnd(&zip_);
}

void GzipBlocks::start(std::FILE* stream)
{
    stream_ = stream;
    begin_ = end_ = 0;
    atEnd_ = false;
    error_ = 0;
    problem_ = {};
    zip_.next_in = in_.data();
    zip_.avail_in = 0;
#ifdef QD_INFLATE_ISAL
    if (!isal_)
        isal_.reset(new (std::nothrow) inflate_state);
    if (!isal_) {
        fail(ENOMEM, "out of memory for inflating");
        return;
    }
    isal_inflate_init(isal_.get());
    isal_->crc_flag = ISAL_GZIP;
    isal_->next_in = in_.data();
    isal_->avail_in = 0;
    ready_ = true;
    return;
#endif
    const int result = ready_ ? inflateReset2(&zip_, GzipOnly) : inflateInit2(&zip_, GzipOnly);
    if (result != Z_OK) {
        fail(ENOMEM, "out of memory for inflating");
        return;
    }
    ready_ = true;
}

bool GzipBlocks::fail(int error, std::string_view problem, const char* detail)
{
    atEnd_ = true;
    error_ = error;
    // zlib's word on what it found, such as "invalid block type", in brackets.
    const std::string_view pieces[] = {problem, detail ? " (" : "", detail ? detail : "", detail ? ")" : ""};
    std::size_t n = 0;
    for (std::string_view piece : pieces) {
        const std::size_t k = std::min(piece.size(), sizeof problemText_ - n);
        std::memcpy(problemText_ + n, piece.data(), k);
        n += k;
    }
    problem_ = {problemText_, n};
    return false;
}

#ifdef QD_INFLATE_ISAL

namespace {

// ISA-L's failures in the words zlib has for them.
const char* isal_problem(int result)
{
    switch (result) {
    case ISAL_INVALID_BLOCK:
        return "invalid block type";
    case ISAL_INVALID_SYMBOL:
        return "invalid code";
    case ISAL_INVALID_LOOKBACK:
        return "invalid distance too far back";
    case ISAL_UNSUPPORTED_METHOD:
        return "unknown compression method";
    case ISAL_INCORRECT_CHECKSUM:
        return "incorrect data check";
    default:
        return "incorrect header check";
    }
}

} // namespace

// The next input block into in_, when the one before is used up.
bool GzipBlocks::read_in()
{
    const std::size_t got = std::fread(in_.data(), 1, in_.size(), stream_);
    if (got == 0) {
        if (std::ferror(stream_))
            return fail(errno != 0 ? errno : EIO, std::strerror(errno != 0 ? errno : EIO));
        return fail(EIO, "the compressed data is cut short");
    }
    isal_->next_in = in_.data();
    isal_->avail_in = static_cast<std::uint32_t>(got);
    return true;
}

// After a member's end: another member, the end of the file, or data that
// is no gzip.
bool GzipBlocks::next_member()
{
    if (isal_->avail_in == 0) {
        if (!next_byte())
            return false;
        isal_->next_in = in_.data();
        isal_->avail_in = 1;
    }
    if (isal_->next_in[0] != 0x1f)
        return fail(EIO, "not valid gzip data (data after the end of the compressed stream)");
    std::uint8_t* const next = isal_->next_in;
    const std::uint32_t left = isal_->avail_in;
    isal_inflate_reset(isal_.get());
    isal_->crc_flag = ISAL_GZIP;
    isal_->next_in = next;
    isal_->avail_in = left;
    return true;
}

bool GzipBlocks::inflate_more()
{
    if (isal_->block_state == ISAL_BLOCK_FINISH)
        return next_member();
    if (isal_->avail_in == 0 && !read_in())
        return false;
    isal_->next_out = reinterpret_cast<std::uint8_t*>(out_.data() + end_);
    isal_->avail_out = static_cast<std::uint32_t>(out_.size() - end_);
    const int result = isal_inflate(isal_.get());
    end_ = out_.size() - isal_->avail_out;
    if (result < 0)
        return fail(EIO, "not valid gzip data", isal_problem(result));
    return true;
}

#else

bool GzipBlocks::read_in() { return false; }

bool GzipBlocks::next_member() { return false; }

// Inflates into the free end of out_; false at the end of the data or after
// a failure.
bool GzipBlocks::inflate_more()
{
    if (zip_.avail_in == 0) {
        const std::size_t got = std::fread(in_.data(), 1, in_.size(), stream_);
        if (got == 0) {
            if (std::ferror(stream_))
                return fail(errno != 0 ? errno : EIO, std::strerror(errno != 0 ? errno : EIO));
            return fail(EIO, "the compressed data is cut short");
        }
        zip_.next_in = in_.data();
        zip_.avail_in = static_cast<uInt>(got);
    }
    zip_.next_out = reinterpret_cast<Bytef*>(out_.data() + end_);
    zip_.avail_out = static_cast<uInt>(out_.size() - end_);
    const int result = inflate(&zip_, Z_NO_FLUSH);
    end_ = out_.size() - zip_.avail_out;
    switch (result) {
    case Z_OK:
    case Z_BUF_ERROR:   // no progress possible until more input arrives
        return true;
    case Z_STREAM_END:
        break;
    case Z_MEM_ERROR:
        return fail(ENOMEM, "out of memory for inflating");
    default:
        return fail(EIO, "not valid gzip data", zip_.msg);
    }
    // A member ended: the file may hold another one (as `cat a.gz b.gz`
    // gives); anything else after it is not gzip data.
    if (zip_.avail_in == 0) {
        if (!next_byte())
            return false;
        zip_.next_in = in_.data();
        zip_.avail_in = 1;
    }
    if (zip_.next_in[0] != 0x1f)
        return fail(EIO, "not valid gzip data (data after the end of the compressed stream)");
    if (inflateReset(&zip_) != Z_OK)
        return fail(EIO, "not valid gzip data");
    return true;
}

#endif

// After a member: the stream's next byte into in_[0]; false at its end (a
// failed read said).
bool GzipBlocks::next_byte()
{
    const int c = std::getc(stream_);
    if (c == EOF) {
        if (std::ferror(stream_))
            return fail(errno != 0 ? errno : EIO, std::strerror(errno != 0 ? errno : EIO));
        atEnd_ = true;
        return false;
    }
    in_[0] = static_cast<unsigned char>(c);
    return true;
}

std::string_view GzipBlocks::advance(std::size_t used, std::size_t want)
{
    begin_ += used;
    if (end_ - begin_ < want && !atEnd_) {
        std::memmove(out_.data(), out_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        // Fill the buffer: fewer, larger views keep the decoder's work per
        // byte low.
        while (end_ < out_.size() && inflate_more()) {
        }
    }
    return {out_.data() + begin_, end_ - begin_};
}

bool stream_begins_compressed(std::FILE* stream)
{
    const int first = std::getc(stream);
    if (first == EOF)
        return false;
    const int second = std::getc(stream);
    // Bytes that came from the buffer go back into it (glibc and the
    // Windows C library both take two that way).
    if (second != EOF)
        std::ungetc(second, stream);
    std::ungetc(first, stream);
    const char start[2] = {static_cast<char>(first), static_cast<char>(second)};
    return second != EOF && is_gzip_magic({start, 2});
}
