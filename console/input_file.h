// Opening the named input file and the interactive-device test, the two
// places where the console program meets the platform.
#pragma once

#include <cstdio>

// Opens for reading in text mode, others may read but not write the file
// while it is open where the system has sharing modes. Returns nullptr with
// errno set on failure; a directory fails with EISDIR.
std::FILE* open_input_file(const char* name);

// True when the stream is a regular file, whose reads never wait for input.
bool is_regular_file(std::FILE* stream);

// True when the stream is a terminal or another interactive character device.
bool is_interactive(std::FILE* stream);
