// Opening a log file and asking what an input stream is: the places where
// the console and desktop programs meet the platform's files.
#pragma once

#include <cstdio>

// Opens for reading in text mode; where the system has sharing modes, others
// may read but not write the file while it is open. Returns nullptr with
// errno set on failure; a directory fails with EISDIR.
std::FILE* open_log_file(const char* name);

// True when the stream is a regular file, whose reads never wait for input.
bool is_regular_file(std::FILE* stream);

// True when the stream is a terminal or another interactive character device.
bool is_interactive(std::FILE* stream);
