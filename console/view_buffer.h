// The buffer behind the views of an input that arrives piece by piece (a
// pipe, a growing log, a serial port): the unread rest of the view stays, and
// what comes is read in behind it.
#pragma once

#include <cstring>
#include <string_view>
#include <vector>

class ViewBuffer {
public:
    // Room for a view of more than the longest piece a reading holds, and
    // the unread rest of the last one.
    static constexpr std::size_t Size = 1 << 17;

    ViewBuffer() : block_(Size) {}

    // The view moves on by used bytes; how many are left in it.
    std::size_t use(std::size_t used)
    {
        begin_ += used;
        return end_ - begin_;
    }
    // Where the next bytes go, after the unread rest is moved to the front
    // where the room behind it ran short; at least half the buffer.
    char* room(std::size_t& size)
    {
        if (end_ == block_.size() || begin_ > block_.size() / 2) {
            std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        size = block_.size() - end_;
        return block_.data() + end_;
    }
    void added(std::size_t size) { end_ += size; }
    std::string_view view() const { return {block_.data() + begin_, end_ - begin_}; }
    void clear() { begin_ = end_ = 0; }

private:
    std::vector<char> block_;
    std::size_t begin_ = 0;   // the view is block_[begin_, end_)
    std::size_t end_ = 0;
};
