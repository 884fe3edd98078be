// The window's two decodes, each into the emptied report buffer and from
// there into the report box.
#pragma once

#include <string>
#include <vector>

// Opens the file and decodes it into the report box; a file that cannot be
// opened gives the "Cannot open file" box and changes nothing.
void load_log_file(const char* name);
// Several files, as a drop or the open dialog gives them: in the every-report
// view one table of all their calls; in the default view the first file's
// report, all of them kept for when the view is turned on. Any that cannot
// be opened gives the box and changes nothing.
void load_log_files(std::vector<std::string> names);

// Decodes the clipboard into the report box (command IDM_PROCESS_CLIPBOARD).
void decode_clipboard();
