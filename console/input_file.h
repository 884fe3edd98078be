// The console program's input file after the decode. Each system has its own
// source file for this.
#pragma once

#include <cstddef>
#include <cstdio>

// Moves the offset of the stream's file back by unread characters that were
// read but not used, so that a program that shares the open file (a shell
// running `{ qd; cat; } < log`) goes on from there. Nothing happens where the
// file cannot seek.
void give_back_unread(std::FILE* stream, std::size_t unread);

// Gives the input stream the buffer it is read through on this system.
void buffer_input(std::FILE* stream);
