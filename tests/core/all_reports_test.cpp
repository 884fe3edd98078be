/*
 * Checks the reading of a whole log in two ways: against the written table of cases, and against
 * logs put together at random. For the random ones the test notes, while it writes each log, which
 * lines belong to which answer and where that answer starts. It then decodes each answer alone
 * with decode_line_stream, sets the expected header before it, and compares the joined text with
 * what decode_all gives for the log.
 */
#include "all_report_cases.h"
#include "decode_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

class LogCases : public testing::TestWithParam<LogCase> {};

// The result must be 0 in every case, also where no data or a format error is reported.
TEST_P(LogCases, Reports)
{
    const Decoded d = decode_all(GetParam().log);
    EXPECT_EQ(d.body, GetParam().reports);
    EXPECT_EQ(d.result, 0);
}

INSTANTIATE_TEST_SUITE_P(AllReports, LogCases, testing::ValuesIn(all_report_cases()));

TEST(AllReports, EveryLineCarriesThePrefix)
{
    // Header, message and count each get the prefix, and so does the single line for an empty log.
    EXPECT_EQ(decode_all("DIAG <2A4D3263 7=1>\n", "x ").body,
              "x Report 1 at line 1 (no OK)\nx unrecognized key 7!\nx 1 report found\n");
    EXPECT_EQ(decode_all("", "x ").body, "x no recognizable data found!\n");
}

// Generated logs of answers with terminal noise between them: each report
// equals the default decode of that answer's lines alone.
TEST(AllReports, EachReportIsTheDefaultDecodeOfItsAnswer)
{
    // No key is listed twice, and an answer draws from a shuffled copy without putting back. A
    // repeated first key would begin a new report and upset the expected count.
    const char* const keys[] = {"0", "1", "2", "3", "4", "5", "10", "11", "12", "13", "14", "15", "16", "17",
                                "18", "20", "21", "22", "23", "24", "25", "26", "27", "30", "31", "32", "33",
                                "34", "35", "36", "37", "40", "41", "42", "43", "44", "45", "50", "51", "52",
                                "53", "54", "55", "56", "57", "58", "59", "60", "61", "80", "FF", "7", "1A"};
    // Near misses of OK and of the marker are among these, but none holds a full marker.
    const char* const noise[] = {"ATZ", "OK", "AT&V1", "CONNECT 33600/ARQ", "RING", "NO CARRIER", "",
                                 "Welcome back, 3 new messages", "DIAG mode off", "OKAY", "ERROR", "7=1>"};
    const char* const lineEnds[] = {"\n", "\r\n", "\r"};
    // The fixed seed makes the same random numbers on each run, so a failing log can be had again.
    std::mt19937 random(2026);
    for (int log = 0; log < 40; ++log) {
        const char* lineEnd = lineEnds[log % 3];
        std::string text;
        std::size_t lines = 0;
        std::vector<std::string> answers;
        std::vector<std::size_t> firstLines;
        std::vector<bool> closed;
        // The log gets this round's line end, the answer's own copy always LF. Lines passed with
        // nullptr are counted but belong to no answer.
        auto add = [&](const std::string& line, std::string* answer) {
            text += line + lineEnd;
            ++lines;
            if (answer)
                *answer += line + "\n";
        };
        const int count = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) {
            for (int n = static_cast<int>(random() % 4); n > 0; --n)
                add(noise[random() % std::size(noise)], nullptr);
            std::vector<const char*> order(std::begin(keys), std::end(keys));
            std::shuffle(order.begin(), order.end(), random);
            const bool stamped = random() % 2 == 0;
            const std::string stamp = stamped ? "23.12.2026 14:0" + std::to_string(k % 10) + ":00.00 - Recv: " : "";
            std::string answer;
            firstLines.push_back(lines + 1);
            std::size_t used = 0;
            for (int l = 1 + static_cast<int>(random() % 5); l > 0; --l) {
                std::string line = stamp + (random() % 4 == 0 ? "DIAG<2A4D3263 " : "DIAG <2A4D3263 ");
                for (int p = 1 + static_cast<int>(random() % 8); p > 0 && used < order.size(); --p) {
                    std::string value;
                    for (int d = 1 + static_cast<int>(random() % 8); d > 0; --d)
                        value += "0123456789ABCDEFabcdef"[random() % 22];
                    const char* sep = random() % 10 == 0 ? " = " : "=";
                    line += std::string(p == 1 ? "" : " ") + order[used++] + sep + value;
                }
                if (random() % 15 == 0)
                    line += " 3";   // a format error at the line's end
                add(line + ">", &answer);
            }
            // The AT&V1 line ends a cut answer at once, so an OK among the noise that follows
            // can't close it.
            const bool ok = random() % 5 != 0;
            if (ok)
                add(stamp + "OK", &answer);
            else
                add("AT&V1", nullptr);   // the capture was cut; the next command follows
            answers.push_back(answer);
            closed.push_back(ok);
        }
        const std::string all = decode_all(text).body;

        std::string want;
        for (std::size_t k = 0; k < answers.size(); ++k) {
            want += "Report " + std::to_string(k + 1) + " at line " + std::to_string(firstLines[k]) +
                    (closed[k] ? "" : " (no OK)");
            // The stamp is 31 characters with its last blank, which the header leaves out, hence
            // 30; k % 10 keeps that length fixed.
            const std::string context = answers[k].starts_with("23.") ? answers[k].substr(0, 30) : "";
            want += (context.empty() ? "" : ": " + context) + "\n";
            want += decode_line_stream(answers[k]).body;
        }
        want += std::to_string(answers.size()) + (answers.size() == 1 ? " report found\n" : " reports found\n");
        EXPECT_EQ(all, want) << "log " << log << ":\n" << text;
    }
}

} // namespace
