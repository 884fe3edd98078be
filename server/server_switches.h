// The server switches on the program's command line.
#pragma once

enum class ServerSwitch { None, RegServer, UnregServer, Embedding };

// The position just after the first '-' or '/' in text, or nullptr. Steps by
// characters (CharNextA), so a double-byte character's trail byte is never
// taken for a switch character.
const char* next_switch(const char* text);

// Each switch position is compared with the whole rest of the command line,
// so only a switch word with nothing at all behind it counts.
ServerSwitch find_server_switch(const char* commandLine);
