// Whether an output stream is a terminal that shows colour escapes. Each
// system has its own source file for this.
#pragma once

#include <cstdio>

bool terminal_takes_colour(std::FILE* stream);
