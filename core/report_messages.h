// The messages of one report kept until the report can be written whole:
// bounded room, each message with the input line it came from.
#pragma once

#include "line_output.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class ReportMessages {
public:
    static constexpr std::size_t Room = 1 << 16;

    // Keeps the message, or counts it as left out when the room is full.
    void add(LinePieces pieces, std::uint64_t line)
    {
        std::size_t length = 0;
        for (std::string_view piece : pieces)
            length += piece.size();
        if (used_ + sizeof line + length + 1 > Room) {
            ++leftOut_;
            return;
        }
        std::memcpy(text_ + used_, &line, sizeof line);
        char* out = text_ + used_ + sizeof line;
        for (std::string_view piece : pieces) {
            if (!piece.empty())
                std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
        *out = '\0';
        used_ += sizeof line + length + 1;
    }

    // Calls visit(line, text) for each kept message, in the order added.
    template <typename Visit>
    void for_each(Visit visit) const
    {
        for (std::size_t at = 0; at < used_;) {
            std::uint64_t line;
            std::memcpy(&line, text_ + at, sizeof line);
            const std::string_view text(text_ + at + sizeof line);
            visit(line, text);
            at += sizeof line + text.size() + 1;
        }
    }

    std::uint64_t left_out() const { return leftOut_; }

    void clear()
    {
        used_ = 0;
        leftOut_ = 0;
    }

private:
    char text_[Room];
    std::size_t used_ = 0;
    std::uint64_t leftOut_ = 0;
};
