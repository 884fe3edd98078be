// The console program's input file: read in place where the system maps
// it, and its offset after the decode. Each system has its own source file
// for these.
#pragma once

#include "file_blocks.h"
#include "line_count.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

// Views onto the input for the decoder, where the system maps the stream's
// file into memory (a regular file); nullptr where it does not, and the
// stream is read as it is.
FileBlocks* map_input(std::FILE* stream);

// Views onto the inflated text of stream where it begins with the gzip magic
// and the build reads such logs; nullptr otherwise, and the stream is read
// as it is. inflate_problem() then says what was wrong with compressed data
// that could not be read to its end.
FileBlocks* inflated_input(std::FILE* stream);
std::string_view inflate_problem();

// Moves the offset of the stream's file back by unread characters that were
// read but not used, so that a program that shares the open file (a shell
// running `{ qd; cat; } < log`) goes on from there. Nothing happens where the
// file cannot seek.
void give_back_unread(std::FILE* stream, std::size_t unread);

// Moves the stream on to where the default decode of its first report can
// begin, where the system finds that faster than the decode (a large file).
// With lines, the line ends passed over are added to it, so that the decode
// numbers its lines as from the start.
void skip_to_first_report(std::FILE* stream, LineCount* lines = nullptr);

// Says on to each setting of that search in the environment that is
// refused, a line naming it; true when there was one. Systems without the
// search have no settings.
bool refuse_search_settings(std::FILE* to);

class ConsoleOutput;

// Gives the input stream the buffer it is read through on this system, and
// the report lines of out the block they wait in while that stream is read.
void buffer_input(std::FILE* stream, ConsoleOutput& out);
