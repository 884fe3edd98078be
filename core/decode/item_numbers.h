// Which shown values are quantities, and their text as a plain number for
// machine-readable reports (JSON numbers, spreadsheet cells).
#pragma once

#include <cstddef>
#include <string_view>

// The value shown in row `row` as a number in JSON's grammar: the decimal
// counts, levels, rates and sizes, the preemphasis indexes and the
// frequency offsets (without their '+'). Empty for NA, for codes and texts,
// for the revision (a version, not a quantity) and for values shown as
// received, whose digits need not be decimal.
std::string_view item_number(std::size_t row, std::string_view shown);
