// JSON strings of report text. The text is 8-bit without a code page: bytes
// 0x80 to 0xFF become U+0080 to U+00FF (two bytes of UTF-8 each), so the
// result is valid UTF-8 whatever the text holds; quote, backslash, control
// characters and 0x7F are escaped.
#pragma once

#include <string>
#include <string_view>

// Appends text as a JSON string.
void append_json_string(std::string& out, std::string_view text);
// The same without the quotes around it; utf8: text is UTF-8 already, its
// bytes 0x80 to 0xFF stand for themselves.
void append_json_escaped(std::string& out, std::string_view text, bool utf8 = false);
// A log's name as a JSON string: a UTF-8 name as it is (file_names.h).
void append_json_name(std::string& out, std::string_view name);
