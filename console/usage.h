// The console program's usage line, written for a rejected command line and
// a help request by a short form.
#pragma once

#include <string_view>

inline constexpr std::string_view UsageLine = "Usage: #qd [+prefix | -prefix string | -noprefix] {<stream | file}";
