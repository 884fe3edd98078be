// The reading pipeline as a whole: every writer sees what the readings find,
// a text in memory reads as the same text from a stream, and lines are
// numbered by one rule.
#include "every_report.h"
#include "first_report.h"
#include "json_lines.h"
#include "line_count.h"
#include "string_output.h"
#include "reports.h"
#include "temp_file.h"
#include "text_report.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;


// What a format is told, one line per call.
class RecordingWriter final : public ReportWriter {
public:
    std::vector<std::string> calls;

    void begin_input(std::string_view file) override { calls.push_back("input " + std::string(file)); }
    void begin_report(const ReportHead& head) override
    {
        calls.push_back("begin " + std::to_string(head.number) + " line " + std::to_string(head.line) +
                        (head.ok ? " ok" : " no OK") + (head.file.empty() ? "" : " of " + std::string(head.file)));
    }
    void message(LinePieces text, std::uint64_t line) override
    {
        std::string joined;
        for (std::string_view piece : text)
            joined += piece;
        calls.push_back("message " + std::to_string(line) + " " + joined);
    }
    void row(const ReportRow& row, const DecodeSlots&) override
    {
        calls.push_back("row " + std::string(row.label) + " " + std::string(row.first));
    }
    void end_report(const ReportHead& head) override
    {
        calls.push_back("end " + std::to_string(head.number) + (head.ok ? " ok" : " no OK"));
    }
    void end_input(std::uint64_t reports) override { calls.push_back("run " + std::to_string(reports)); }
};

const std::string TwoCalls = "ATZ\r\n"
                             "DIAG <2A4D3263 0=10 77=1 1=0>\r\n"
                             "OK\r\n"
                             "NO CARRIER\r\n"
                             "x DIAG <2A4D3263 60=3C\r\n";

TEST(ReportWriter, EveryReportMessageAndRowReachesTheWriter)
{
    RecordingWriter every;
    decode_text_reports(Reading::EveryReport, TwoCalls, every, "two.log");
    EXPECT_EQ(every.calls, (std::vector<std::string>{
                               "input two.log",
                               "begin 1 line 2 ok of two.log",
                               "message 2 unrecognized key 77!",
                               "row Diag Command Specification rev. 1.0",
                               "row Call Setup Result code No previous call",
                               "end 1 ok",
                               "begin 2 line 5 no OK of two.log",
                               "row Termination Cause Carrier Lost",
                               "end 2 no OK",
                               "run 2",
                           }));

    RecordingWriter first;
    decode_text_reports(Reading::FirstReport, TwoCalls, first);
    EXPECT_EQ(first.calls, (std::vector<std::string>{
                               "input ",
                               "begin 1 line 2 no OK",   // the default reading begins before it knows
                               "message 2 unrecognized key 77!",
                               "row Diag Command Specification rev. 1.0",
                               "row Call Setup Result code No previous call",
                               "end 1 ok",
                               "run 1",
                           }));

    RecordingWriter none;
    decode_text_reports(Reading::FirstReport, "NO CARRIER\n", none);
    EXPECT_EQ(none.calls, (std::vector<std::string>{"input ", "run 0"}));
}

// The output of one reading and writer over a text held in memory, and over
// the same text from a file read line by line and in blocks.
struct Outputs {
    std::string memory, byLine, byBlock;
};

// The writer of each reading and format, as the console program picks it.
struct Writers {
    explicit Writers(LineOutput& out) : firstText(out), everyText(out), json(out) {}

    TextReportWriter firstText;
    ReportsTextWriter everyText;
    JsonLinesWriter json;

    ReportWriter& of(Reading reading, bool asJson)
    {
        if (asJson)
            return json;
        if (reading == Reading::EveryReport)
            return everyText;
        return firstText;
    }
};

Outputs read_three_ways(Reading reading, bool json, const std::string& text)
{
    StringOutput collected;
    Writers writers(collected);
    ReportWriter& writer = writers.of(reading, json);
    Outputs out;
    decode_text_reports(reading, text, writer);
    out.memory = collected.take();
    for (const bool readAhead : {false, true}) {
        TempFile file(text);
        DecodeSource source{.stream = file.stream(), .readAhead = readAhead};
        decode_reports(reading, source, writer);
        (readAhead ? out.byBlock : out.byLine) = collected.take();
    }
    return out;
}

TEST(MemorySource, ReadsAsTheSameTextFromAStream)
{
    const std::string texts[] = {
        TwoCalls,
        "",
        "NO CARRIER\n",
        "x\rDIAG <2A4D3263 0=10>\rOK\r",
        "\xFF\xFE" "D\0I\0A\0G\0 \0<\0002\0A\0004\0D\0003\0002\0006\0003\0 \0000\0=\0001\0000\0>\0\n\0O\0K\0\n\0"s,
        "ATZ\n\0junk\nDIAG <2A4D3263 1=0 4=\x80\x01>\nOK\ntrailing\n"s,
        std::string(3000, 'D') + "\nDIAG <2A4D3263 10=1F\n5=\"A145\">\nOK\n",
        "20.11.2002 22:29:14.00 - Recv: DIAG <2A4D3263 0=10 60=3C 99=1>\n20.11.2002 22:29:14.02 - Recv: OK\n",
    };
    for (const std::string& text : texts) {
        for (const Reading reading : {Reading::FirstReport, Reading::EveryReport}) {
            for (const bool json : {false, true}) {
                const Outputs out = read_three_ways(reading, json, text);
                const auto where = testing::PrintToString(text) + (json ? " json" : " text") +
                                   (reading == Reading::EveryReport ? " every" : " first");
                EXPECT_EQ(out.memory, out.byLine) << where;
                EXPECT_EQ(out.memory, out.byBlock) << where;
                EXPECT_FALSE(out.memory.empty()) << where;
            }
        }
    }
}

// "line" of the default reading's JSON object, which counts lines as every
// reading does.
TEST(LineNumbers, OneRuleInEveryReading)
{
    const struct {
        std::string log;
        int line;
    } cases[] = {
        {"ATZ\n\0junk\nDIAG <2A4D3263 1=0>\nOK\n"s, 3},   // a NUL is a character of its line
        {"a\r\nb\rc\nDIAG <2A4D3263 1=0>\nOK\n", 4},       // CR LF, a lone CR, LF
        {"a\r\rDIAG <2A4D3263 1=0>\nOK\n", 3},             // a lone CR within the marker's chunk
        {std::string(510, 'x') + "\r\nDIAG <2A4D3263 1=0>\nOK\n", 2},   // CR and LF in two chunks
        {std::string(2000, 'x') + "\nDIAG <2A4D3263 1=0>\nOK\n", 2},    // a long line passed over
    };
    for (const auto& c : cases) {
        for (const Reading reading : {Reading::FirstReport, Reading::EveryReport}) {
            const Outputs out = read_three_ways(reading, true, c.log);
            const std::string want = "{\"report\":1,\"line\":" + std::to_string(c.line) + ",";
            EXPECT_TRUE(out.memory.starts_with(want)) << testing::PrintToString(c.log) << out.memory;
            EXPECT_EQ(out.memory, out.byLine);
            EXPECT_EQ(out.memory, out.byBlock);
        }
    }
}

// Lines counted across the views of a long log: 64 KiB blocks from a
// stream, one view from memory, and chunk by chunk.
TEST(LineNumbers, CountedAlikeAcrossViews)
{
    std::string log;
    std::minstd_rand random(7);
    const std::string ends[] = {"\n", "\r\n", "\r", "\0x\n"s, "<2A4D3263\r"};
    while (log.size() < 300000) {
        log.append(random() % 700, 'x');
        log += ends[random() % 5];
    }
    LineCount reference;
    reference.add(log);
    log += "DIAG <2A4D3263 1=0>\nOK\n";
    const std::string want = "{\"report\":1,\"line\":" + std::to_string(reference.ends + 1) + ",";
    const Outputs out = read_three_ways(Reading::FirstReport, true, log);
    EXPECT_TRUE(out.memory.starts_with(want)) << out.memory;
    EXPECT_EQ(out.memory, out.byLine);
    EXPECT_EQ(out.memory, out.byBlock);
}

} // namespace
