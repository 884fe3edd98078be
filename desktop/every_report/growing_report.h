// A line sink into the current report buffer that enlarges it by half again
// when it is full, so that a text of millions of lines is collected in
// linear time.
#pragma once

#include "line_output.h"

void append_growing(LinePieces pieces);

struct ReportBuffer;
// The same into buffer, which need not be the current one.
void append_growing_to(ReportBuffer& buffer, LinePieces pieces);

#include "report_buffer.h"

#include <string_view>

// Replaces the buffer's text with text, as it stands (its lines already
// carry their prefix and line ends). False, the text unchanged, when the
// buffer cannot hold it.
bool set_report_text(ReportBuffer& buffer, std::string_view text);
