// The console program's input file on DOS.
#include "input_file.h"

// Files are read through the program's own streams, in its one segment.
FileBlocks* map_input(std::FILE*) { return nullptr; }

void skip_to_first_report(std::FILE*, LineCount*) {}

bool refuse_search_settings(std::FILE*) { return false; }

// A redirected standard input is the shell's handle, closed when the program
// ends, and a named file is closed by the program: nobody reads on from
// where the decode stopped, so nothing is given back.
void give_back_unread(std::FILE*, std::size_t) {}

// The streams read through their own fixed buffer, which suits the 64 KB
// segment.
void buffer_input(std::FILE*, ConsoleOutput&) {}

// This build reads no compressed logs: their bytes are decoded as they are.
FileBlocks* inflated_input(std::FILE*) { return nullptr; }

std::string_view inflate_problem() { return {}; }
