// Machine-readable reports: one JSON object per report on one line, made from
// the same rows, labels and values as the text report.
#pragma once

#include "report_messages.h"
#include "slots.h"

#include <cstdint>
#include <string>
#include <string_view>

struct JsonReportHead {
    std::uint64_t number;       // counted from 1
    std::uint64_t line;         // the input line of the report's first marker line
    std::string_view context;   // the text before that marker; empty: none
    bool contextCut;            // more stood there than context holds
    bool ok;                    // the answer was closed by its OK line
};

// Writes the report's object as one line through append_line.
void write_json_report(const JsonReportHead& head, const DecodeSlots& slots, const ReportMessages& messages);

// Writes the one object of an input that held no report: no items, the message.
void write_json_no_report(std::string_view message);

// Appends text as a JSON string. The text is 8-bit without a code page:
// bytes 0x80 to 0xFF become U+0080 to U+00FF (two bytes of UTF-8 each), so
// the result is valid UTF-8 whatever the text holds; quote, backslash,
// control characters and 0x7F are escaped.
void append_json_string(std::string& out, std::string_view text);
// The same without the quotes around it.
void append_json_escaped(std::string& out, std::string_view text);
