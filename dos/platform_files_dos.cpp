// Log files on DOS: opened so that others may read but not write them, and
// every character device (console, NUL, serial and printer ports) counted as
// interactive.
#include "log_file.h"
#include "platform_files.h"
#include "streams.h"

#include <unistd.h>

std::FILE* open_text_file(const char* name) { return open_read_stream(name); }

// DOS refuses to open a directory as a file and has no pipes of its own (a
// redirected command's output comes from a temporary file), so a handle is a
// disk file or a device.
FileKind file_kind(std::FILE* stream) { return isatty(fileno(stream)) ? FileKind::Other : FileKind::Regular; }

bool is_interactive(std::FILE* stream) { return isatty(fileno(stream)) != 0; }
