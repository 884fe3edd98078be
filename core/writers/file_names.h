// A log's name as each kind of output shows it. Names are bytes as the
// system gave them: most are UTF-8, some are not.
#pragma once

#include <string>
#include <string_view>

// For text on a terminal: control bytes, which would act on the terminal or
// split a line, shown as '?'.
void append_shown_name(std::string& out, std::string_view name);
bool has_control(std::string_view name);

// For UTF-8 outputs (JSON, CSV): valid UTF-8 sequences as they are, every
// other byte 0x80 to 0xFF as U+0080 to U+00FF, so that the result is UTF-8
// and a UTF-8 name reads as itself.
void append_utf8_name(std::string& out, std::string_view name);
