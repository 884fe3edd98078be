// Blocks of a stdio stream.
#include "file_blocks.h"

#include "read_errno.h"

#include <cerrno>
#include <cstring>

std::string_view StreamBlocks::advance(std::size_t used, std::size_t want)
{
    begin_ += used;
    if (end_ - begin_ < want && !atEnd_) {
        // Keep the rest of the view and fill the block up behind it.
        std::memmove(block_, block_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        const std::size_t wanted = blockSize_ - end_;
        const std::size_t got = std::fread(block_ + end_, 1, wanted, stream_);
        end_ += got;
        if (got < wanted) {
            atEnd_ = true;
            if (std::ferror(stream_))
                error_ = read_errno();
        }
    }
    return {block_ + begin_, end_ - begin_};
}
