// Running whole decodes in a test and getting the report back as text.
#pragma once

#include <string>
#include <string_view>

// Report lines of a decode joined with "\n" (no CR), banner left out.
struct Decoded {
    std::string body;
    int result;
};

// WholeText decode of input with the given line prefix; checks that the
// banner heads the report and strips it.
Decoded decode_whole_text(std::string input, std::string_view prefix = "");

// LineStream decode of input read from a temporary file, once line by line
// and once in blocks; fails the test when the two disagree.
Decoded decode_line_stream(std::string_view input, std::string_view prefix = "");

// All-reports decode of input read from a temporary file.
Decoded decode_all(std::string_view input, std::string_view prefix = "");

// Row body for a single marker line holding pairs, followed by OK, decoded both
// ways; fails the test when the two modes disagree.
std::string decode_pairs(std::string_view pairs);
