// The buffer behind the views of an input that arrives piece by piece (a
// pipe, a growing log, a serial port): the unread rest of the view stays, and
// what comes is read in behind it.
#pragma once

#include "file_blocks.h"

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

// The views of an input whose bytes arrive as they come (a pipe, a serial
// port): read behind the unread rest until the view holds what the reading
// wants or the input ends. Each input says how it reads in read_some.
class ArrivingBlocks : public FileBlocks {
public:
    std::string_view advance(std::size_t used, std::size_t want) final
    {
        for (std::size_t left = buffer_.use(used); left < want && !ended_; left = buffer_.use(0)) {
            std::size_t size = 0;
            char* to = buffer_.room(size);
            buffer_.added(read_some(to, size));
        }
        return buffer_.view();
    }
    int error() const final { return error_; }

protected:
    ~ArrivingBlocks() = default;

    // Reads at most size bytes into to, waiting for some; returns how many
    // came, 0 for none yet. Calls end where the input ends or fails.
    virtual std::size_t read_some(char* to, std::size_t size) = 0;
    // error: errno of a failure, 0 where the input simply ended.
    void end(int error = 0)
    {
        ended_ = true;
        error_ = error;
    }

private:
    ViewBuffer buffer_;
    bool ended_ = false;
    int error_ = 0;
};
