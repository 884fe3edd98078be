// Terminals of POSIX systems take the escapes of colour.
#include "terminal_colour.h"

#include "log_file.h"

bool terminal_takes_colour(std::FILE* stream) { return is_interactive(stream); }
