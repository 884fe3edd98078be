// An output that collects its lines in a string: for text in memory (the web
// page, the Python module, tests), each line ended as the caller asks.
#pragma once

#include "line_output.h"

#include <string>
#include <utility>

class StringOutput final : public LineOutput {
public:
    explicit StringOutput(std::string_view prefix = {}, std::string_view lineEnd = "\n")
        : LineOutput(prefix), lineEnd_(lineEnd)
    {
    }

    const std::string& text() const { return text_; }
    std::string take() { return std::exchange(text_, {}); }
    void clear() { text_.clear(); }

private:
    void put_line(std::string_view prefix, LinePieces pieces) override
    {
        text_ += prefix;
        for (std::string_view piece : pieces)
            text_ += piece;
        text_ += lineEnd_;
    }
    void put_bytes(std::string_view bytes) override { text_ += bytes; }

    std::string text_;
    std::string_view lineEnd_;
};
