// Command-line splitting, option scanning and the settings-file path.
#include "desktop_options.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Strings = std::vector<std::string>;

// One command line and the arguments it must split into; an empty argument is an entry of its own,
// not the same as none.
struct SplitCase {
    const char* text;
    Strings arguments;
};

TEST(SplitCommandLine, FollowsTheWindowsRulesWithWideSeparators)
{
    // Before a quote each pair of backslashes gives one, and an odd one left over makes the quote
    // literal. Three backslashes and a quote thus become one backslash and a quote character,
    // while four become two and the quote opens a quoted part. A closing quote does not end the
    // argument: "a b"c is a bc.
    const SplitCase cases[] = {
        {"", {}},
        {" \t\n\v\f\r", {}},
        {"one   two", {"one", "two"}},
        {"a\tb\nc\vd\fe\rf", {"a", "b", "c", "d", "e", "f"}},
        {R"(a\\"b c")", {R"(a\b c)"}},                  // even backslashes before a quote
        {R"(a\"b)", {R"(a"b)"}},                        // odd: a literal quote
        {R"("a""b")", {R"(a"b)"}},                      // doubled quote inside quotes
        {R"(a\\\\"b")", {R"(a\\b)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"(a\b\\c)", {R"(a\b\\c)"}},                  // backslashes before no quote stay
        {R"("C:\Program Files\log one.log")", {R"(C:\Program Files\log one.log)"}},
        {R"("" x)", {"", "x"}},                         // an empty argument
        {R"("open)", {"open"}},                         // a quote left open runs to the end
        {R"("a b"c d)", {"a bc", "d"}},
        {"+DIAG file", {"+DIAG", "file"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(split_command_line(c.text), c.arguments) << "command line [" << c.text << "]";
}

// The field settingsViewer is the value viewer holds before parsing, which stays unless an option
// changes it. For prefix and file, none means not given, which differs from an empty string: "+"
// sets an empty prefix, -noprefix sets none.
struct OptionsCase {
    Strings arguments;
    bool settingsViewer;
    bool accepted;
    std::optional<std::string> prefix;
    std::optional<std::string> file;
    bool viewer;
};

TEST(ParseDesktopOptions, AcceptsTheOptionsAndRejectsRepeatsAndHelp)
{
    const std::nullopt_t none = std::nullopt;
    // Options match in either case and after - or /. The argument after -prefix is taken as it
    // stands, so "-x" and even "?" become the prefix and not an option or a help request. Unknown
    // options such as -xyz count as the file name. Each group, prefix, viewer and file, may be
    // given once, so -clipview with -noclipview fails just as a repeat does. Any option starting
    // with h asks for help, whatever follows.
    const OptionsCase cases[] = {
        {{}, false, true, none, none, false},
        {{}, true, true, none, none, true},
        {{"+"}, false, true, "", none, false},
        {{"+DIAG"}, false, true, "DIAG", none, false},
        {{"-prefix", "-x"}, false, true, "-x", none, false},
        {{"/PREFIX", "?"}, false, true, "?", none, false},
        {{"-noprefix"}, false, true, none, none, false},
        {{"-clipview"}, false, true, none, none, true},
        {{"/CLIPVIEW"}, false, true, none, none, true},
        {{"-ClipView"}, false, true, none, none, true},
        {{"-noclipview"}, true, true, none, none, false},
        {{"-xyz"}, false, true, none, "-xyz", false},
        {{"/"}, false, true, none, "/", false},
        {{""}, false, true, none, "", false},
        {{"+a", "-clipview", "log.txt"}, false, true, "a", "log.txt", true},
        // Usage errors and help requests.
        {{"-prefix"}, false, false, none, none, false},
        {{"+a", "+b"}, false, false, none, none, false},
        {{"+a", "-noprefix"}, false, false, none, none, false},
        {{"-noprefix", "-prefix", "x"}, false, false, none, none, false},
        {{"-clipview", "-noclipview"}, false, false, none, none, false},
        {{"-clipview", "-clipview"}, false, false, none, none, false},
        {{"a", "b"}, false, false, none, none, false},
        {{"-help"}, false, false, none, none, false},
        {{"/?"}, false, false, none, none, false},
        {{"-Hx"}, false, false, none, none, false},
        {{"-h"}, false, false, none, none, false},
        {{"?x"}, false, false, none, none, false},
        {{"?"}, false, false, none, none, false},
    };
    for (const OptionsCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += "[" + a + "]";
        const char* prefix = nullptr;
        const char* file = nullptr;
        bool viewer = c.settingsViewer;
        const bool accepted = parse_desktop_options(c.arguments, prefix, file, viewer);
        EXPECT_EQ(accepted, c.accepted) << shown;
        // For a rejected command line the outputs are not compared, so the last three fields of
        // those rows are mere fillers.
        if (!accepted || !c.accepted)
            continue;
        // Turning the pointer into an optional string compares the text and not the address, and
        // keeps null apart from "".
        EXPECT_EQ(prefix ? std::optional<std::string>(prefix) : none, c.prefix) << shown;
        EXPECT_EQ(file ? std::optional<std::string>(file) : none, c.file) << shown;
        EXPECT_EQ(viewer, c.viewer) << shown;
    }
}

} // namespace
