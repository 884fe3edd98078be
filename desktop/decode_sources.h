// The window's two decodes, each into the emptied report buffer and from
// there into the report box.
#pragma once

// Opens the file and decodes it into the report box; a file that cannot be
// opened gives the "Cannot open file" box and changes nothing.
void load_log_file(const char* name);

// Decodes the clipboard into the report box (command IDM_PROCESS_CLIPBOARD).
void decode_clipboard();
