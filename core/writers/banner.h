// The three lines that head every report.
#pragma once

#include <array>
#include <string_view>

// Product line (with the build's tag and compile time), notice, rule.
const std::array<std::string_view, 3>& banner_lines();

class LineOutput;

void write_banner(LineOutput& out);
