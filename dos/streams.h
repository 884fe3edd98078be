// Text-mode streams over DOS file handles, behind the C library's FILE.
#pragma once

#include <cstdio>

// Sets up stdin and stdout on handles 0 and 1; called once at start-up.
void init_streams();

// Opens a file for reading in text mode, letting others read but not write
// it while it is open. nullptr with errno set when it cannot be opened.
std::FILE* open_read_stream(const char* name);

// Writes out what stdout holds and closes the open files, as at exit.
void flush_and_close_streams();
