// The messages of one report kept until the report can be written whole:
// bounded room, each message with the input line it came from.
#pragma once

#include "report_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class ReportMessages {
public:
    // Room for the text of the messages, each with its terminator; every
    // message is longer than 15 characters, so the lines always fit.
    static constexpr std::size_t Room = 1 << 16;
    static constexpr std::size_t MaxCount = Room / 16;

    // Keeps the message, or counts it as left out when the room is full.
    void add(LinePieces pieces, std::uint64_t line)
    {
        std::size_t length = 0;
        for (std::string_view piece : pieces)
            length += piece.size();
        if (used_ + length + 1 > Room || count_ == MaxCount) {
            ++leftOut_;
            return;
        }
        char* out = text_ + used_;
        for (std::string_view piece : pieces) {
            if (!piece.empty())
                std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
        *out = '\0';
        used_ += length + 1;
        lines_[count_++] = line;
    }

    // Calls visit(line, text) for each kept message, in the order added.
    template <typename Visit>
    void for_each(Visit visit) const
    {
        std::size_t at = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            const std::string_view text(text_ + at);
            visit(lines_[i], text);
            at += text.size() + 1;
        }
    }

    std::uint64_t left_out() const { return leftOut_; }

    // Hands every kept message to writer, then one that says how many were
    // left out, if any were.
    void replay(ReportWriter& writer) const;

    void clear()
    {
        used_ = 0;
        count_ = 0;
        leftOut_ = 0;
    }

private:
    char text_[Room];
    std::uint64_t lines_[MaxCount];
    std::size_t used_ = 0;
    std::size_t count_ = 0;
    std::uint64_t leftOut_ = 0;
};
