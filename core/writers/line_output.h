// Where a writer's lines go. Every writer is given its output when it is
// made; the output carries the line prefix, so that the prefix is chosen in
// one place and every line of one output gets the same.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

// A line arrives as the pieces that make it up, without prefix or line end,
// so that lines of any length pass without a working copy.
using LinePieces = std::span<const std::string_view>;

class LineOutput {
public:
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    // The prefix is used exactly as set; its storage belongs to the caller
    // and must stay valid while lines are written.
    void set_prefix(std::string_view prefix) { prefix_ = prefix; }
    std::string_view prefix() const { return prefix_; }

    // One line: the prefix, the pieces and the output's line end.
    void line(LinePieces pieces) { put_line(prefix_, pieces); }
    void line(std::initializer_list<std::string_view> pieces) { line(LinePieces(pieces.begin(), pieces.size())); }

    // Bytes exactly as given, without prefix or line end, for a text that
    // carries its own line ends (CSV records); an output must not translate
    // them.
    void bytes(std::string_view text)
    {
        if (!text.empty())
            put_bytes(text);
    }

protected:
    explicit LineOutput(std::string_view prefix = {}) : prefix_(prefix) {}
    ~LineOutput() = default;

private:
    // prefix first (often empty), then the pieces, then the line end.
    virtual void put_line(std::string_view prefix, LinePieces pieces) = 0;
    virtual void put_bytes(std::string_view bytes) = 0;

    std::string_view prefix_;
};
