// The every-report view's reading on threads of its own: each reading has
// its own output and reports, so that readings at once, with different
// prefixes and findings, each give what the same reading gives alone.
#include "call_reports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string example(const char* name)
{
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives
    // an empty string, which the test's first assertion catches.
    std::ifstream in(std::string(QD_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Owns copies of all that is compared, so a result outlives the CallReports it was read from.
struct Read {
    std::string text;
    std::vector<std::string> reports;
    std::vector<std::string> why;
    std::string summary;
};

Read read(const std::string& log, bool findings, std::string_view prefix)
{
    CallReports reports;
    read_call_reports(log, reports, findings, prefix);
    Read r{std::string(reports.text.text, reports.text.length), {}, reports.why, reports.summary};
    for (std::size_t i = 0; i < reports.spans.size(); ++i)
        r.reports.emplace_back(reports.report(i));
    return r;
}

TEST(CallReports, ReadingsAtOnceEachGiveWhatTheyGiveAlone)
{
    struct Case {
        const char* log;
        bool findings;
        std::string_view prefix;
    } cases[] = {
        {"calls.log", false, ""},          {"calls.log", true, "MDM "},
        {"v34-timestamped.log", false, "> "}, {"v34-timestamped.log", true, ""},
        {"v90-plain.log", true, "DIAG "},  {"bad-pairs.log", false, "x "},
        {"calls.log", true, ""},           {"v90-plain.log", false, ""},
    };
    // Both vectors are complete before the first thread starts; the threads only read the logs,
    // and the results read alone are the reference.
    std::vector<std::string> logs;
    std::vector<Read> alone;
    for (const Case& c : cases) {
        logs.push_back(example(c.log));
        ASSERT_FALSE(logs.back().empty()) << c.log;
        alone.push_back(read(logs.back(), c.findings, c.prefix));
        ASSERT_FALSE(alone.back().reports.empty()) << c.log;
        // rfind with position 0 matches at the start only, so each report must begin with its
        // prefix, as in "MDM Report ".
        for (const std::string& report : alone.back().reports)
            EXPECT_EQ(report.rfind(std::string(c.prefix) + "Report ", 0), 0u) << c.log;
    }
    for (int round = 0; round < 3; ++round) {
        // Sized in advance: each thread assigns its own element, and the vector never reallocates
        // under them.
        std::vector<Read> together(std::size(cases));
        std::vector<std::thread> threads;
        // The index is captured by value because the loop changes it while threads run; what is
        // captured by reference lives until they are joined.
        for (std::size_t i = 0; i < std::size(cases); ++i)
            threads.emplace_back([&, i] { together[i] = read(logs[i], cases[i].findings, cases[i].prefix); });
        // The results may be read only after the joins, and destroying a thread still joinable
        // would end the process.
        for (std::thread& t : threads)
            t.join();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(testing::Message() << cases[i].log << " [" << cases[i].prefix << "] round " << round);
            EXPECT_EQ(together[i].text, alone[i].text);
            EXPECT_EQ(together[i].reports, alone[i].reports);
            EXPECT_EQ(together[i].why, alone[i].why);
            EXPECT_EQ(together[i].summary, alone[i].summary);
        }
    }
}

} // namespace
