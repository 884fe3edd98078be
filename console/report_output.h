// The console program's line sink: every line to standard output, through a
// block that collects lines where the build gives one.
#pragma once

#include "line_output.h"

#include <span>

// Writes line prefix, the pieces and a newline to standard output. The first
// write that fails ends the run with status 1.
void write_report_line(LinePieces pieces);
void write_report_line(std::string_view text);

// From now on lines wait in block: until it is full when wholeBlocks (the
// program never waits between lines), else until their line ends. Without a
// block, every piece goes to standard output as it comes.
void collect_report_lines(std::span<char> block, bool wholeBlocks);

// Hands the lines that wait to standard output: before anything else writes
// there, and at the end of the run.
void flush_report_lines();
