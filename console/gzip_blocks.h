// Views onto the text of a gzip-compressed log, inflated as it is read: a
// log of any size, and a file made to inflate to far more than its size,
// pass through one fixed buffer.
#pragma once

#include "file_blocks.h"

#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

// Where the build has Intel's ISA-L (QD_INFLATE_ISAL), its inflate, several
// times as fast as zlib's; zlib's everywhere else.
struct inflate_state;

class GzipBlocks final : public FileBlocks {
public:
    GzipBlocks();
    ~GzipBlocks();
    GzipBlocks(const GzipBlocks&) = delete;
    GzipBlocks& operator=(const GzipBlocks&) = delete;

    // Inflates stream (read as it is, from its current position, which must
    // be a gzip header) from the start; one or more members one after another.
    void start(std::FILE* stream);

    std::string_view advance(std::size_t used, std::size_t want) override;
    int error() const override { return error_; }

    // What went wrong, for the message of a failed read: the compressed data
    // was cut short, is not valid, or could not be read.
    std::string_view problem() const { return problem_; }

private:
    bool inflate_more();
    bool read_in();
    bool next_member();
    bool next_byte();
    bool fail(int error, std::string_view problem, const char* detail = nullptr);

    z_stream zip_{};
    struct IsalDeleter {
        void operator()(inflate_state* state) const;
    };
    std::unique_ptr<inflate_state, IsalDeleter> isal_;
    bool ready_ = false;   // zip_ was initialised
    std::FILE* stream_ = nullptr;
    std::vector<unsigned char> in_;
    std::vector<char> out_;
    std::size_t begin_ = 0;   // the current view is out_[begin_, end_)
    std::size_t end_ = 0;
    bool atEnd_ = false;
    int error_ = 0;
    char problemText_[128] = {};
    std::string_view problem_;
};

// True when a stream begins with the two bytes that open every gzip file.
inline bool is_gzip_magic(std::string_view start) { return start.starts_with("\x1f\x8b"); }

// The same test on the next bytes of a stream that has not been read yet,
// through its buffer, into which they are put back: the stream gives them
// again, its descriptor has moved on.
bool stream_begins_compressed(std::FILE* stream);
