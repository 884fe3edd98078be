// Where the console program meets the system's files: opening the named
// input, the tests on the input stream, its offset after the decode. Each
// system has its own source file for these.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens for reading in text mode, others may read but not write the file
// while it is open where the system has sharing modes. Returns nullptr with
// errno set on failure; a directory fails with EISDIR.
std::FILE* open_input_file(const char* name);

// True when the stream is a regular file, whose reads never wait for input.
bool is_regular_file(std::FILE* stream);

// True when the stream is a terminal or another interactive character device.
bool is_interactive(std::FILE* stream);

// Moves the offset of the stream's file back by unread characters that were
// read but not used, so that a program that shares the open file (a shell
// running `{ qd; cat; } < log`) goes on from there. Nothing happens where the
// file cannot seek.
void give_back_unread(std::FILE* stream, std::size_t unread);
