// The console program's line sink: every line straight to standard output.
#pragma once

#include "line_output.h"

// Writes line prefix, the pieces and a newline to standard output.
void write_report_line(LinePieces pieces);
void write_report_line(std::string_view text);
