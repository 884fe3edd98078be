#include "file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Well-formed UTF-8 stays as it is; every byte of a sequence that is not
// (a lone trail byte, an overlong form, a surrogate, beyond U+10FFFF, a cut
// sequence) stands as U+0080 to U+00FF.
TEST(FileNames, Utf8AsGivenOtherBytesAsLatin1)
{
    const struct { std::string name, utf8; } cases[] = {
        {"plain.log", "plain.log"},
        {"caf\xC3\xA9.log", "caf\xC3\xA9.log"},
        {"\xE2\x82\xAC \xF0\x9F\x93\x9E", "\xE2\x82\xAC \xF0\x9F\x93\x9E"},
        {"lat\xE9.log", "lat\xC3\xA9.log"},
        {"\x80", "\xC2\x80"},
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},           // overlong '/'
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"cut \xE2\x82", "cut \xC3\xA2\xC2\x82"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_utf8_name(out, c.name);
        EXPECT_EQ(out, c.utf8) << testing::PrintToString(c.name);
    }
}

TEST(FileNames, ControlBytesShownAsQuestionMarks)
{
    std::string out;
    append_shown_name(out, "a\x1b[31m\nb\x7F\xE9.log");
    EXPECT_EQ(out, "a?[31m?b?\xE9.log");
    EXPECT_TRUE(has_control("x\ty"));
    EXPECT_FALSE(has_control("caf\xC3\xA9.log"));
}

} // namespace
