// The count of a reading's reports as its writer is told it: the hint of
// the window and the automation object's S_OK or S_FALSE rest on it.
#include "report_count.h"

#include "decoder.h"
#include "reports.h"
#include "string_output.h"
#include "text_report.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const std::string TwoStamped = "[09:40:19] DIAG <2A4D3263 0=10 1=7 60=3C>\r\n[09:40:20] OK\r\n"
                               "[09:41:19] DIAG <2A4D3263 0=10 1=4 60=3D>\r\n[09:41:20] OK\r\n";
const std::string NoReport = "ATZ\r\nOK\r\nNO CARRIER\r\n";

struct CountCase {
    const char* name;
    std::string text;
    std::uint64_t reports;        // by the every-report reading
    std::uint64_t firstReport;    // by the default reading, whose rules pass over other stamps
};

const CountCase Counts[] = {
    {"worked example", std::string(WorkedExampleAnswerCrLf), 1, 1},
    {"two stamped answers", TwoStamped, 2, 0},
    {"no answer", NoReport, 0, 0},
    {"empty", "", 0, 0},
};

TEST(CountEveryReport, TextAndStreamGiveTheReadingsCount)
{
    for (const CountCase& c : Counts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(count_every_report(c.text).reports, c.reports);
        std::FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        std::fwrite(c.text.data(), 1, c.text.size(), stream);
        std::rewind(stream);
        const EveryReportCount counted = count_every_report(stream);
        std::fclose(stream);
        EXPECT_EQ(counted.reports, c.reports);
        EXPECT_EQ(counted.readError, 0);
    }
}

// Around the default report's writer: the same text as the writer alone,
// and the count the reading told it.
TEST(CountingWriter, PassesEverythingOnAndKeepsTheCount)
{
    for (const CountCase& c : Counts) {
        SCOPED_TRACE(c.name);
        StringOutput alone("P ");
        TextReportWriter plain(alone);
        decode_text_reports(Reading::FirstReport, c.text, plain);

        StringOutput counted("P ");
        TextReportWriter text(counted);
        CountingWriter counting(text);
        decode_text_reports(Reading::FirstReport, c.text, counting);
        EXPECT_EQ(counted.text(), alone.text());
        EXPECT_TRUE(counting.ended());
        EXPECT_EQ(counting.reports(), c.firstReport);
    }
}

TEST(CountingWriter, ADecodeThatStopsEarlyNeverEnds)
{
    std::string text = NoReport;
    StringOutput out;
    TextReportWriter writer(out);
    CountingWriter counting(writer);
    DecodeSource source;
    source.text = text.data();
    EXPECT_EQ(decode_diagnostics(InputMode::WholeText, source, counting, out), 1);
    EXPECT_FALSE(counting.ended());
    EXPECT_EQ(counting.reports(), 0u);
    EXPECT_NE(out.text().find("no statistics data available!\n"), std::string::npos);
}

} // namespace
