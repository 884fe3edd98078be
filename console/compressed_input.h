// Whether an input holds a gzip-compressed log. Each system has its own
// source file for this.
#pragma once

#include <cstdio>

// Looks at the first two bytes of a stream that nothing was read through yet,
// without taking them: true when they are the gzip magic. Such a stream is
// then read byte for byte, where the system reads files in text mode.
bool begins_compressed(std::FILE* stream);
