/*
 * Runs the decoder over small inputs in its two modes, as a stream read in chunks and as one whole
 * text, and compares the report body and the result code. Cases on which both modes must agree sit
 * in one table that is run through both; the later tests cover the inputs on which they differ,
 * such as markers in the middle of a line, zero bytes and very long lines. Expected reports are
 * spelled out in full, since the order of messages and rows is part of what is checked.
 */
#include "decode_helpers.h"
#include "worked_example.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* Rev10 = "Diag Command Specification rev.: 1.0\n";
// Both modes write this, with result 0, when a marker is there but yields no pair. With no marker
// at all a stream still gives this line, while a whole text gives another one and result 1.
constexpr const char* NoData = "no recognizable data found!\n";

struct ScanCase {
    const char* name;
    const char* input;
    const char* report;
};

// Without this operator GoogleTest would print a failing parameter as raw bytes; with it the case
// is shown by its name.
std::ostream& operator<<(std::ostream& out, const ScanCase& c) { return out << c.name; }

// Inputs that read the same whether they come as a stream or as one text
// starting with a marker.
class BothModesTest : public testing::TestWithParam<ScanCase> {};

// Each case is decoded twice against the same expected text, so an input belongs in this table
// only if the modes cannot differ on it. Text before the first marker is allowed, provided that
// marker stands where a stream accepts it too: at a line start, after white space or after a time
// stamp.
TEST_P(BothModesTest, ReportLines)
{
    const ScanCase& c = GetParam();
    const Decoded stream = decode_line_stream(c.input);
    EXPECT_EQ(stream.body, c.report) << "stream: " << c.name;
    EXPECT_EQ(stream.result, 0);
    const Decoded whole = decode_whole_text(c.input);
    EXPECT_EQ(whole.body, c.report) << "whole text: " << c.name;
    EXPECT_EQ(whole.result, 0);
}

// Blanks and colons end a token, and an = may stand apart from its key or value: "0 = 10 1 =0 2=
// 0" gives three pairs, while "3:0" ends key 3 before any = and is a format error. After a format
// error the rest of that line is dropped, but pairs already read keep their rows. An unknown key
// only costs its own pair; written "7 = 1" it is reported first, and the = left over then reads as
// key 0 with value 1, hence revision 0.1. Key -1 wraps to ffffffff.
INSTANTIATE_TEST_SUITE_P(Lines, BothModesTest, testing::Values(
    ScanCase{"several marker lines make one report",
             "DIAG <2A4D3263 0=10 1=0>\nDIAG <2A4D3263 60=3E>\nOK\n",
             "Diag Command Specification rev.: 1.0\n"
             "Call Setup Result code         : No previous call\n"
             "Termination Cause              : No Modulationin Common\n"},
    ScanCase{"a later value replaces an earlier one", "DIAG <2A4D3263 0=10>\nDIAG <2A4D3263 0=20>\n",
             "Diag Command Specification rev.: 2.0\n"},
    ScanCase{"OK ends the decode", "DIAG <2A4D3263 0=10>\nOK\nDIAG <2A4D3263 1=0>\n", Rev10},
    ScanCase{"OKAY ends it too", "DIAG <2A4D3263 0=10>\nOKAY\nDIAG <2A4D3263 1=0>\n", Rev10},
    ScanCase{"text after > is a line of its own", "DIAG <2A4D3263 0=10> OK\nDIAG <2A4D3263 1=0>\n", Rev10},
    ScanCase{"CR LF line ends", "DIAG <2A4D3263 0=10 \r\nOK\r\n", Rev10},
    ScanCase{"no-space marker", "DIAG<2A4D3263 0=10>\n", Rev10},
    ScanCase{"marker only later in the line does not count", "DIAG <2A4D3263 0=10>\nx DIAG <2A4D3263 1=0>\n", Rev10},
    ScanCase{"marker trimmed to nothing is no marker line", "DIAG <2A4D3263 >\n", NoData},
    ScanCase{"pairs do not continue on the next line", "DIAG <2A4D3263 0=10\n1=0>\n", Rev10},
    ScanCase{"leading white space is passed over", " \t\v\fDIAG <2A4D3263 0=10>\n", Rev10},
    ScanCase{"end of input without OK", "DIAG <2A4D3263 0=10>", Rev10},
    ScanCase{"split pairs", "DIAG <2A4D3263 0 = 10 1 =0 2= 0>\n",
             "Diag Command Specification rev.: 1.0\n"
             "Call Setup Result code         : No previous call\n"
             "Multi-media mode               : Data Only\n"},
    ScanCase{"colons separate pairs", "DIAG <2A4D3263 0=10:1=0>\n",
             "Diag Command Specification rev.: 1.0\nCall Setup Result code         : No previous call\n"},
    ScanCase{"3:0 lacks its =", "DIAG <2A4D3263 3:0>\n", "unrecognized format 'DIAG <2A4D3263 3'!\n"},
    ScanCase{"a format error drops the rest of the line",
             "DIAG <2A4D3263 0=10 60 3=0>\n",
             "unrecognized format 'DIAG <2A4D3263 0=10'!\n" "Diag Command Specification rev.: 1.0\n"},
    ScanCase{"two spaces after the marker", "DIAG <2A4D3263  0=10>\n",
             "unrecognized format 'DIAG <2A4D3263 '!\n"},
    ScanCase{"a key at the line end", "DIAG <2A4D3263 0=10 3\n", "unrecognized format 'DIAG <2A4D3263 0=10'!\n" "Diag Command Specification rev.: 1.0\n"},
    ScanCase{"a = at the line end", "DIAG <2A4D3263 3=\n", "unrecognized format 'DIAG <2A4D3263 3='!\n"},
    ScanCase{"unknown key, next pair still read", "DIAG <2A4D3263 7=1 0=10>\n", "unrecognized key 7!\n" "Diag Command Specification rev.: 1.0\n"},
    ScanCase{"unknown split key: the lone = reads as key 0", "DIAG <2A4D3263 7 = 1>\n",
             "unrecognized key 7!\nDiag Command Specification rev.: 0.1\n"},
    ScanCase{"unknown keys in lower-case hex", "DIAG <2A4D3263 1AB=0 10000=1 -1=2>\n",
             "unrecognized key 1ab!\nunrecognized key 10000!\nunrecognized key ffffffff!\n"},
    ScanCase{"a quoted value keeps spaces, colons and quotes", "DIAG <2A4D3263 4=\"a b:c\" 5=F1>\n",
             "V.8 CM/JM octet string         : \"a b:c\"/F1\n"},
    ScanCase{"an unpaired quote takes the rest of the line", "DIAG <2A4D3263 FF=\"a b 0=10>\n",
             "Manufacturer key               : \"a b 0=10\n"},
    ScanCase{"messages come first, in input order",
             "DIAG <2A4D3263 60=3E 9=1>\nDIAG <2A4D3263 0=10 3:0>\n",
             "unrecognized key 9!\nunrecognized format 'DIAG <2A4D3263 0=10'!\n"
             "Diag Command Specification rev.: 1.0\nTermination Cause              : No Modulationin Common\n"},
    ScanCase{"lines before the first marker are ignored",
             "NO CARRIER\nOK\nDIAG <2A4D3263 0=10 1=0>\nDIAG <2A4D3263 60=3E>\nOK\n",
             "Diag Command Specification rev.: 1.0\n"
             "Call Setup Result code         : No previous call\n"
             "Termination Cause              : No Modulationin Common\n"},
    ScanCase{"a stamped OK ends the decode",
             "01.02.2003 04:05:06.07 - Recv: DIAG <2A4D3263 0=10>\n"
             "01.02.2003 04:05:06.08 - Recv: OK\n"
             "01.02.2003 04:05:06.09 - Recv: DIAG <2A4D3263 1=0>\n", Rev10},
    ScanCase{"OK before any marker changes nothing", "OK\nDIAG <2A4D3263 0=10>\nOK\n", Rev10},
    ScanCase{"8-bit bytes are ordinary token characters", "DIAG <2A4D3263 FF=\xE9\xFF\x80>\n",
             "Manufacturer key               : \xE9\xFF\x80\n"}));

TEST(BothModes, TheWorkedExample)
{
    const std::string input(WorkedExampleAnswer);
    EXPECT_EQ(decode_line_stream(input).body, WorkedExampleRows);
    EXPECT_EQ(decode_whole_text(input).body, WorkedExampleRows);
}

TEST(StreamDecode, TimeStamps)
{
    // The stamp has a fixed shape: two digits are wanted where "2a" or a lone "0" stands in the
    // rejected lines, and the word must be Recv. White space may come before the stamp, but the
    // marker has to follow the single space after "Recv:" directly.
    const struct { const char* line; bool decoded; } cases[] = {
        {"20.11.2002 22:29:14.00 - Recv: DIAG <2A4D3263 0=10>", true},
        {"20/11/2002 22:29:14,00 - Recv: DIAG <2A4D3263 0=10>", true},   // any punctuation at the points
        {"  20.11.2002 22:29:14.00 - Recv: DIAG <2A4D3263 0=10>", true},
        {"20.11.2002 22.29.14.00 - Recv: DIAG <2A4D3263 0=10>", false},  // the colons are literal
        {"20.11.2002 22:29:14.00 - Recv:  DIAG <2A4D3263 0=10>", false}, // nothing passed over after it
        {"20.11.2002 22:29:14.00 - Send: DIAG <2A4D3263 0=10>", false},
        {"20.11.2002 22:29:14.0 - Recv: DIAG <2A4D3263 0=10>", false},
        {"2a.11.2002 22:29:14.00 - Recv: DIAG <2A4D3263 0=10>", false},
        {"20.11.2002 22:29:14.00 - Recv: ", false},
    };
    // A rejected stamp makes the line an ordinary one whose marker is not at the start, so it is
    // ignored and the stream ends without data.
    for (const auto& c : cases)
        EXPECT_EQ(decode_line_stream(std::string(c.line) + "\n").body, c.decoded ? Rev10 : NoData) << c.line;
}

// Inputs where the two modes part: a stream is read from its start to its
// end, a whole text from its first marker to its first zero byte.
TEST(StreamDecode, WhatOnlyAStreamReads)
{
    // The input is a std::string here because one case holds a zero byte. Its length is given as
    // 44, as a plain literal would end at that byte; the 44 bytes run up to and including the 2=0
    // of the second line. The first line then yields only 0=10, its 1=0 being hidden behind the
    // zero byte, and reading resumes with the next line.
    const struct { const char* name; std::string input; const char* report; } cases[] = {
        {"empty input", "", NoData},
        {"markers are case-sensitive", "diag <2a4d3263 0=10>\nDIAG <2a4d3263 0=10>\n", NoData},
        {"text after a zero byte in a line is not seen, the next line is",
         std::string("DIAG <2A4D3263 0=10\0 1=0>\nDIAG <2A4D3263 2=0>\n", 44),
         "Diag Command Specification rev.: 1.0\nMulti-media mode               : Data Only\n"},
    };
    for (const auto& c : cases) {
        const Decoded d = decode_line_stream(c.input);
        EXPECT_EQ(d.body, c.report) << c.name;
        EXPECT_EQ(d.result, 0) << c.name;
    }
}

TEST(WholeTextDecode, FromTheFirstMarker)
{
    // The search for the start looks for the spaced marker in the whole text first and falls back
    // to the no-space one only if there is none. That is why "DIAG<2A4D3263 1=0>" on the first
    // line leaves no row when a spaced marker follows. Either marker may stand in the middle of a
    // line here, where a stream would pass over it. The result is 1 only when no marker is found.
    const struct { const char* name; const char* input; const char* report; int result; } cases[] = {
        {"empty text", "", "no statistics data available!\n", 1},
        {"no marker", "NO CARRIER\r\nOK\r\n", "no statistics data available!\n", 1},
        {"a cut marker is none", "DIAG <2A4D326", "no statistics data available!\n", 1},
        {"markers are case-sensitive", "diag <2a4d3263 0=10>\n", "no statistics data available!\n", 1},
        {"the marker may stand in the middle of a line", "log: DIAG <2A4D3263 0=10>\r\nOK\r\n", Rev10, 0},
        {"the spaced marker wins over an earlier no-space one", "DIAG<2A4D3263 1=0>\nDIAG <2A4D3263 0=10>\n",
         Rev10, 0},
        {"a no-space marker in the middle of a line", "x DIAG<2A4D3263 0=10>\n", Rev10, 0},
    };
    for (const auto& c : cases) {
        const Decoded d = decode_whole_text(c.input);
        EXPECT_EQ(d.body, c.report) << c.name;
        EXPECT_EQ(d.result, c.result) << c.name;
    }
}

TEST(StreamDecode, ReadsOfAtMost511Characters)
{
    // The value of key 4 is cut at the 511th character; the rest of the line
    // is a chunk of its own that starts with a marker and so is a marker line.
    const std::string head = "DIAG <2A4D3263 4=";
    // The head has 17 characters, so 494 of value fill the first chunk to its 511th character.
    const std::string value(511 - head.size(), 'A');
    // The second chunk begins with BBB and not with a marker, so neither its 1=0 nor the marker
    // further on adds a row: the expected report holds key 4 alone.
    const std::string line = head + value + "BBB 1=0 DIAG <2A4D3263 0=10>\n";
    EXPECT_EQ(decode_line_stream(line).body, "V.8 CM/JM octet string         : " + value + "/NA\n");

    // A key cut at the boundary lacks its '='; the rest of the line is a
    // chunk that does not begin with a marker and is ignored.
    const std::string filler(511 - head.size() - 2, 'A');
    // Head and filler make 17 + 492 = 509 characters; the blank and the 1 bring the chunk to 511,
    // so the = that belongs to key 1 opens the next chunk. The value of key 4 was complete by then
    // and keeps its row after the message.
    EXPECT_EQ(decode_line_stream(head + filler + " 1=0 0=10>\n").body,
              "unrecognized format 'DIAG <2A4D3263 4=" + filler + "'!\n"
              "V.8 CM/JM octet string         : " + filler + "/NA\n");
}

TEST(WholeTextDecode, ValuesOfAnyLengthAreWrittenWhole)
{
    // The length is far above the 511 characters of a stream read, a limit that must not apply to
    // a whole text.
    const std::string value(100000, 'v');
    EXPECT_EQ(decode_whole_text("DIAG <2A4D3263 FF=" + value + ">\n").body,
              "Manufacturer key               : " + value + "\n");
}

TEST(Prefix, EveryLineCarriesIt)
{
    // One input brings out both kinds of line, a message for key 7 and a row for key 0, and each
    // must start with the prefix. The two empty inputs below do the same for the lines written
    // when nothing was decoded.
    const Decoded d = decode_line_stream("DIAG <2A4D3263 0=10 7=1>\n", "x ");
    EXPECT_EQ(d.body, "x unrecognized key 7!\nx Diag Command Specification rev.: 1.0\n");
    EXPECT_EQ(decode_line_stream("", "x ").body, "x no recognizable data found!\n");
    // decode_whole_text checks the prefixed banner
    EXPECT_EQ(decode_whole_text("", "AT ").body, "AT no statistics data available!\n");
}

} // namespace
