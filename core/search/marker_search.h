// The search for report markers in large stretches of text, which is most of
// the work on a long log.
#pragma once

#include <cstddef>
#include <string_view>

// The position of the first occurrence of needle in text, or text.npos, as
// std::string_view::find gives it. Looks at many bytes per step: only
// positions whose first, middle and last needle characters match are
// compared in full, so text that merely resembles the needle costs little.
std::size_t find_needle(std::string_view text, std::string_view needle);
