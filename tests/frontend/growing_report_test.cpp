// The report buffer's growing output: the line as the window and the
// automation object collect it, and growth by half again.
#include "growing_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text_of(const ReportBuffer& buffer) { return std::string(buffer.text, buffer.length); }

TEST(GrowingReportOutput, LinesCarryThePrefixAndCrLfAndBytesPassAsGiven)
{
    struct Case {
        const char* name;
        std::string_view prefix;
        std::vector<std::string_view> pieces;
        std::string_view bytes;   // written after the line
        std::string expected;
    } cases[] = {
        {"pieces", "", {"Tx", ": ", "1200"}, "", "Tx: 1200\r\n"},
        {"prefix", "MDM ", {"a"}, "", "MDM a\r\n"},
        {"empty line", "P ", {}, "", "P \r\n"},
        {"bytes without prefix", "P ", {"h"}, "a,b\r\n1,2\r\n", "P h\r\na,b\r\n1,2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBuffer buffer(1);
        GrowingReportOutput out(buffer, c.prefix);
        out.line(LinePieces(c.pieces.data(), c.pieces.size()));
        out.bytes(c.bytes);
        EXPECT_EQ(text_of(buffer), c.expected);
        EXPECT_EQ(buffer.text[buffer.length], '\0');
        EXPECT_FALSE(buffer.linesLost);
    }
}

TEST(GrowingReportOutput, GrowsByHalfAgainWhereTheBufferGrowsExactly)
{
    ReportBuffer buffer(1);
    GrowingReportOutput out(buffer, "> ");
    out.line({"0123456789"});
    const std::size_t needed = 2 + 10 + 2 + 1;   // prefix, text, CR LF, zero
    EXPECT_EQ(buffer.capacity, needed + needed / 2);
    // The next line fits in what is left: no growth.
    out.line({"x"});
    EXPECT_EQ(buffer.capacity, needed + needed / 2);
    EXPECT_EQ(text_of(buffer), "> 0123456789\r\n> x\r\n");
}

TEST(GrowingReportOutput, ReportTextReplacesWhatWasThere)
{
    ReportBuffer buffer(4);
    GrowingReportOutput(buffer).line({"old"});
    buffer.linesLost = true;
    ASSERT_TRUE(set_report_text(buffer, "a longer text than before\r\n"));
    EXPECT_EQ(text_of(buffer), "a longer text than before\r\n");
    EXPECT_FALSE(buffer.linesLost);
    ASSERT_TRUE(set_report_text(buffer, ""));
    EXPECT_STREQ(buffer.text, "");
}

} // namespace
