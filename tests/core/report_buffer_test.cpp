/*
 * Checks that a report buffer starts zeroed, grows just as far as a line needs, keeps its capacity
 * when cleared and loses no text over many growths.
 */
#include "report_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReportBuffer, StartsEmptyWith4096Bytes)
{
    ReportBuffer buffer;
    EXPECT_EQ(buffer.capacity, 4096u);
    EXPECT_EQ(buffer.length, 0u);
    // The explicit length compares all 4096 bytes; a C string comparison would stop at the first
    // zero.
    EXPECT_EQ(std::string(buffer.text, 4096), std::string(4096, '\0'));
}

TEST(ReportBuffer, GrowsToExactlyTheSizeNeeded)
{
    ReportBuffer buffer(8);
    const std::string_view piece[] = {"abc"};
    ASSERT_TRUE(append_report_line(buffer, "", piece));   // 0 + 0 + 3 + 3 = 6 fits in 8
    EXPECT_EQ(buffer.capacity, 8u);
    EXPECT_STREQ(buffer.text, "abc\r\n");

    ASSERT_TRUE(append_report_line(buffer, "> ", piece));   // 2 + 5 + 3 + 3 = 13
    EXPECT_EQ(buffer.capacity, 13u);
    // One less than the capacity, as the closing zero is not counted.
    EXPECT_EQ(buffer.length, 12u);
    EXPECT_STREQ(buffer.text, "abc\r\n> abc\r\n");

    clear_report_buffer(buffer);
    EXPECT_EQ(buffer.length, 0u);
    EXPECT_STREQ(buffer.text, "");
    EXPECT_EQ(buffer.capacity, 13u);   // never shrinks
}

TEST(ReportBuffer, ManyLinesGrowBeyondTheInitialSizeWithoutLoss)
{
    ReportBuffer buffer;
    ReportBufferOutput out(buffer, "> ");
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        const std::string n = std::to_string(i);
        out.line({"line ", n});
        expected += "> line " + n + "\r\n";
    }
    out.bytes("as,given\r\n");   // no prefix, no line end of its own
    expected += "as,given\r\n";
    EXPECT_EQ(std::string(buffer.text, buffer.length), expected);
    // Lines of 24890 bytes and the 10 given to bytes() need 24901 with the closing zero.
    EXPECT_EQ(buffer.capacity, expected.size() + 1);
    EXPECT_FALSE(buffer.linesLost);
}

} // namespace
