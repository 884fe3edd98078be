// Where report lines go: every line the decoder writes passes through
// append_line, which hands it to the sink the front-end chose, with the
// process-wide line prefix in front of it.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

// A line arrives as the pieces that make it up, without prefix or line end,
// so that lines of any length pass without a working copy.
using LinePieces = std::span<const std::string_view>;
using LineSink = void (*)(LinePieces pieces);

// The prefix is used exactly as set; its storage belongs to the caller and
// must stay valid while lines are written.
void set_line_prefix(std::string_view prefix);
std::string_view line_prefix();

// No sink is chosen at start: a program that collects its report chooses
// append_to_report_buffer, so that one that does not links no allocator.
void set_line_sink(LineSink sink);
LineSink line_sink();

void append_line(LinePieces pieces);
void append_line(std::initializer_list<std::string_view> pieces);
