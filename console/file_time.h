// When an input file last changed, in local time: the year of the stamps
// in it that name none. Each system has its own source file for this.
#pragma once

#include "call_year.h"

#include <cstdio>

// false where the stream's file has no such time (a pipe).
bool file_local_time(std::FILE* stream, LocalTime& out);
