// A line sink into the current report buffer that enlarges it by half again
// when it is full, so that a text of millions of lines is collected in
// linear time.
#pragma once

#include "line_output.h"

void append_growing(LinePieces pieces);
