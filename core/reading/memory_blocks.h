// A text held in memory as the views of a file: the whole text is one view,
// read in place and never written.
#pragma once

#include "file_blocks.h"

class MemoryBlocks final : public FileBlocks {
public:
    explicit MemoryBlocks(std::string_view text) : text_(text) {}

    std::string_view advance(std::size_t used, std::size_t) override
    {
        at_ += std::min(used, text_.size() - at_);
        return {text_.data() + at_, text_.size() - at_};
    }
    int error() const override { return 0; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};
