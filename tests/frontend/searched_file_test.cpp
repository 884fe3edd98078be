// The every-report reading with threads searching ahead writes, in every
// format, what the reading alone writes: wherever the answers lie against
// the ranges, the read blocks and the mapped windows, with CR LF across two
// ranges, answers longer than a range, and a file shorter than its size.
#include "all_report_cases.h"
#include "log_reader.h"
#include "mapped_file.h"
#include "marker_lines_posix.h"
#include "searched_decode.h"
#include "temp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    std::string text;
    int readError;
    bool operator==(const Outcome&) const = default;
};

// The error and where the text leaves what it is compared with, as reports
// of long logs run to many lines.
testing::AssertionResult same_outcome(const Outcome& got, const Outcome& want)
{
    if (got == want)
        return testing::AssertionSuccess();
    const auto differ = std::mismatch(got.text.begin(), got.text.end(), want.text.begin(), want.text.end());
    const auto at = static_cast<std::size_t>(differ.first - got.text.begin());
    const std::size_t from = at > 100 ? at - 100 : 0;
    return testing::AssertionFailure() << "error " << got.readError << " against " << want.readError << ", from byte "
                                       << from << ":\n" << got.text.substr(from, 300) << "\nagainst:\n"
                                       << want.text.substr(from, 300);
}

// Windows larger than the reading's longest piece, which its views need.
constexpr std::size_t Window = 2 * LogReader::MaxPiece;

// The file as -all FORMAT reads it, through windows of the mapping; with a
// plan, threads search it ahead; end: the size they take it to have; with
// findings where the format has them.
Outcome read_all(int fd, ReportFormat format, const SearchPlan* plan, off_t end, bool findings = true)
{
    lseek(fd, 0, SEEK_SET);
    MappedFile mapped(Window);
    if (!mapped.open(fd))
        return {"not mapped", -1};
    SearchedDecode decoded = decode_searched(mapped, fd, end, plan, format, findings);
    return {std::move(decoded.text), decoded.readError};
}

const std::vector<SearchPlan> Plans = {
    {.threads = 2, .rangeSize = 64, .blockSize = 64},
    {.threads = 2, .rangeSize = 1000, .blockSize = 96},
    {.threads = 4, .rangeSize = 100, .blockSize = 33},
    {.threads = 3, .rangeSize = 16, .blockSize = 5},
    {.threads = 1, .rangeSize = 777, .blockSize = 777},
};

constexpr ReportFormat Formats[] = {ReportFormat::Text, ReportFormat::Json, ReportFormat::Csv, ReportFormat::Calls};

// Every plan and format against the reading alone.
void expect_same(const std::string& text, const std::string& what)
{
    TempFile file(text);
    const int fd = fileno(file.stream());
    for (const ReportFormat format : Formats) {
        const Outcome alone = read_all(fd, format, nullptr, 0);
        for (const SearchPlan& plan : Plans)
            EXPECT_TRUE(same_outcome(read_all(fd, format, &plan, static_cast<off_t>(text.size())), alone))
                << what << ", " << format_row(format).name << ", ranges of " << plan.rangeSize << ", blocks of "
                << plan.blockSize << ", " << plan.threads << " threads";
    }
}

TEST(SearchedFile, TheTableOfLogsAfterTextOfEveryLength)
{
    for (const LogCase& c : all_report_cases()) {
        // The table's own reports, from the threads' reading of the log alone.
        if (!c.log.empty()) {
            TempFile file(c.log);
            const SearchPlan plan = Plans[2];
            EXPECT_EQ(read_all(fileno(file.stream()), ReportFormat::Text, &plan, static_cast<off_t>(c.log.size()), false).text,
                      c.reports)
                << c.name;
        }
        for (std::size_t before : {0u, 1u, 15u, 63u, 64u, 99u, 100u, 101u, 250u})
            expect_same(std::string(before, 'n') + (before ? "\n" : "") + c.log + std::string(before % 7, 'e'),
                        std::string(c.name) + " after " + std::to_string(before));
    }
}

const std::string Report = "12.01.2026 10:00:00.00 - Recv: DIAG <2A4D3263 0=10 1=7 60=3C>\n"
                           "12.01.2026 10:00:00.01 - Recv: OK\n";
const std::string Second = "DIAG<2A4D3263 0=2 20=C>\r\nOK\r\nafter\n";
const std::string Open = "DIAG <2A4D3263 0=10 1=\n7>\nDIAG <2A4D3263 0=20\n";

TEST(SearchedFile, AnswersAroundRangeAndBlockEnds)
{
    for (std::size_t end : {16u, 64u, 100u, 128u, 1000u}) {
        for (std::size_t at = end > 16 ? end - 16 : 1; at <= end + 3; ++at) {
            const std::string n = std::to_string(at);
            const std::string before(at - 1, 'x');
            expect_same(before + "\n" + Report + Second, "marker line at " + n);
            expect_same(before + "\r\n" + Report + "\r\n" + Second, "after CR LF at " + n);
            expect_same(before + "\r" + Report + "\r" + Second, "after a lone CR at " + n);
            expect_same(std::string(at, 'y') + Report + Second, "in the first line at " + n);
            expect_same(before + " DIAG <2A4D3263 1=1\n" + Open + "OK\n" + Report, "marker within a line at " + n);
            expect_same(before + "\nDIAG  <2A4D3263 0=10>\nDIAG <2A4D3262 0=10>\nDIAGDIAG\nDIAG <2A4D3263\n" + Report,
                        "near-markers at " + n);
            expect_same(before + "\n" + Report + before + "\n" + Second + std::string(at, '\r') + Report,
                        "reports and line ends at " + n);
            expect_same(std::string(at, 'D') + "\nDIAG<2A4D3263 ", "marker as the last bytes, " + n);
        }
    }
}

TEST(SearchedFile, LongAnswersAndLines)
{
    std::string answer = "DIAG <2A4D3263 0=10";
    for (int key = 1; key < 400; ++key)
        answer += " " + std::to_string(key % 100) + "=1";
    answer += ">\n";
    // CR LF split between two ranges, at every offset of a range of 64.
    for (std::size_t at = 0; at < 64; ++at)
        expect_same(std::string(at, 'c') + "\r\n" + std::string(63, 'c') + "\r\n" + Report, "CR LF " + std::to_string(at));
    expect_same("x\n" + answer + "OK\n" + answer + answer + Report, "answers longer than a range");
    expect_same(std::string(5000, 'z') + Report + std::string(3000, 'w') + "\n" + Second, "lines longer than a range");
    // Reports spread over many windows of the mapping.
    std::string spread;
    for (int k = 0; k < 60; ++k)
        spread += std::string(static_cast<std::size_t>(k * 337 % 9000), k % 3 ? 'p' : '\n') + "\n" + (k % 2 ? Report : Second);
    expect_same(spread + std::string(Window, 's'), "reports over many windows");
    expect_same(std::string(4000, '\n') + Report + std::string(4000, '\r') + Second + std::string(300, '\0'),
                "empty lines and NUL");
}

TEST(SearchedFile, AFileShorterThanItsSizeIsReadAsItIs)
{
    const std::string text = std::string(3000, 'a') + "\n" + Report + std::string(3000, 'b') + "\n" + Second;
    TempFile file(text);
    const int fd = fileno(file.stream());
    const Outcome alone = read_all(fd, ReportFormat::Text, nullptr, 0);
    for (const SearchPlan& plan : Plans)
        EXPECT_TRUE(same_outcome(read_all(fd, ReportFormat::Text, &plan, static_cast<off_t>(text.size() + 5000)), alone))
            << plan.rangeSize;
    // The file shrinks after the size was taken and the mapping made: the
    // reading sees what is left, as the reading alone of a file that never
    // had more, and says the read failed.
    TempFile before(text.substr(0, 3100));
    const std::string left = read_all(fileno(before.stream()), ReportFormat::Text, nullptr, 0, false).text;
    ASSERT_NE(left.find("1 report found"), left.npos);
    for (const SearchPlan& plan : Plans) {
        TempFile shrinking(text);
        const int shrinkingFd = fileno(shrinking.stream());
        MappedFile mapped(Window);
        ASSERT_TRUE(mapped.open(shrinkingFd));
        SearchedFile searched(mapped, shrinkingFd, 0, static_cast<off_t>(text.size()), plan);
        ASSERT_EQ(ftruncate(shrinkingFd, 3100), 0);
        StringOutput out;
        const auto writer = make_report_writer(ReportFormat::Text, out, {.every = true, .findings = false});
        DecodeSource source{.readAhead = true, .blocks = &searched};
        decode_reports(Reading::EveryReport, source, *writer);
        EXPECT_EQ(out.text(), left) << plan.rangeSize;
        EXPECT_EQ(source.readError, EIO) << plan.rangeSize;
    }
}

} // namespace
