// The search for report markers in large stretches of text, which is most of
// the work on a long log, and the count of the lines it passes over.
#pragma once

#include "line_count.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The position of the first occurrence of needle in text, or text.npos, as
// std::string_view::find gives it. Looks at many bytes per step: only
// positions where the needle's first character and its last but one match
// are compared in full, so text that merely resembles the needle costs
// little.
std::size_t find_needle(std::string_view text, std::string_view needle);

// What a search looks for: one of two forms that end alike, such as the two
// forms of a report marker. The search looks for the shared tail, the rarer
// part, and takes a hit on it only where a form's head stands before it; a
// tail without one costs little and the search goes on.
struct NeedleForms {
    std::string_view tail;                  // the end both forms share
    std::array<std::string_view, 2> heads;  // what each form has before it
    std::string_view start;                 // the beginning both forms share

    constexpr explicit NeedleForms(std::string_view needle) : NeedleForms(needle, needle) {}
    constexpr NeedleForms(std::string_view a, std::string_view b)
    {
        std::size_t end = 0;
        while (end < std::min(a.size(), b.size()) && a[a.size() - 1 - end] == b[b.size() - 1 - end])
            ++end;
        std::size_t begin = 0;
        while (begin < std::min(a.size(), b.size()) && a[begin] == b[begin])
            ++begin;
        // Pieces taken without substr, which may throw: some builds have no
        // exceptions.
        tail = {a.data() + a.size() - end, end};
        heads = {std::string_view(a.data(), a.size() - end), std::string_view(b.data(), b.size() - end)};
        start = {a.data(), begin};
    }

    constexpr std::size_t longest() const { return tail.size() + std::max(heads[0].size(), heads[1].size()); }
};

// Adds the line ends of text to lines, as lines.add(text) does, many bytes
// at a time.
void count_line_ends(std::string_view text, LineCount& lines);

// Where a search over one view stopped.
struct SearchStop {
    std::size_t at;   // found: where the first form begins; else the first position
                      // that a form continued in the next view could begin at
    bool found;
};

// The vector steps of a search: the widest the processor has (32 bytes with
// AVX2 on x86-64), or 16 bytes; both give the same results, and the tests
// take each.
enum class SearchSteps { Widest, Narrow };

// Searches text for the first whole form and adds the line ends of text
// before stop.at to lines, in one pass over the text. A view that ends
// without a hit leaves its last forms.longest() - 1 characters undecided:
// the search goes on with the next view beginning at stop.at, so that no
// form is missed and no line end counted twice. Only forms that begin within
// text are found.
SearchStop find_counting(std::string_view text, const NeedleForms& forms, LineCount& lines,
                         SearchSteps steps = SearchSteps::Widest);

// Searches text for the first whole form, which must lie within text.
SearchStop find_forms(std::string_view text, const NeedleForms& forms, SearchSteps steps = SearchSteps::Widest);

// Where the line that holds position at begins: after the last line end
// before at, or 0.
std::size_t line_start_before(std::string_view text, std::size_t at);
