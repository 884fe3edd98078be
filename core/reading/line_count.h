// The one rule by which every reading numbers lines: LF, CR LF and a lone CR
// each end a line; a NUL is a character of its line like any other.
#pragma once

#include <cstdint>
#include <string_view>

struct LineCount {
    std::uint64_t ends = 0;   // line ends passed so far
    bool afterCr = false;     // the text so far ended in CR: an LF next completes that line end

    void add(std::string_view text)
    {
        for (const char c : text) {
            ends += c == '\r' || (c == '\n' && !afterCr);
            afterCr = c == '\r';
        }
    }
};
