/*
 * Checks append_json_string() through expect_appended(), which takes pairs of a text and its
 * quoted form. Control characters and 7F are escaped, the slash is not, and bytes from 80 up
 * become two-byte UTF-8: E9 is written as C3 A9.
 */
#include "json_text.h"

#include "append_cases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(JsonString, EscapesAndEightBitBytes)
{
    // A text, and the JSON string written for it.
    const AppendCase cases[] = {
        {"", R"j("")j"},
        {"V.34 / V.23 (1200/75)", R"j("V.34 / V.23 (1200/75)")j"},
        {"\0"s, R"j("\u0000")j"},
        {"\"", R"j("\"")j"},
        {"\\", R"j("\\")j"},
        {"/", R"j("/")j"},
        {"\b\f\n\r\t", R"j("\b\f\n\r\t")j"},
        {"\x01\x11\x13\x1F", R"j("\u0001\u0011\u0013\u001f")j"},
        {"\x7F", R"j("\u007f")j"},
        {" ~", R"j(" ~")j"},
        {"\x80", "\"\xC2\x80\""},
        {"\xA0\xBF", "\"\xC2\xA0\xC2\xBF\""},
        {"\xC0\xE9\xFF", "\"\xC3\x80\xC3\xA9\xC3\xBF\""},
    };
    expect_appended(append_json_string, cases);
}

} // namespace
