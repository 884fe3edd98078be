// The search for report markers in large stretches of text, which is most of
// the work on a long log.
#pragma once

#include <cstddef>
#include <string_view>

// The position of the first occurrence of needle (at least two characters)
// in text, or text.npos. Looks at many bytes per step: only positions whose
// first, middle and last needle characters match are compared in full, so
// text that merely resembles the needle costs little extra.
std::size_t find_needle(std::string_view text, std::string_view needle);
