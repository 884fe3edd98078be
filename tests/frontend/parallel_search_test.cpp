// The default decode begun where the threads' search says gives the report
// and the offset after it that the decode from the stream's own offset gives,
// wherever the first marker lies against the ranges, the read blocks and the
// 511-character pieces; the search names the piece that holds the marker's
// first byte, and gives up on a file shorter than its size said.
#include "decoder.h"
#include "failing_allocations.h"
#include "input_file.h"
#include "line_output.h"
#include "parallel_search_posix.h"
#include "report_buffer.h"
#include "scanner.h"
#include "temp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    std::string report;
    off_t after;
    int readError;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << "offset " << o.after << ", error " << o.readError << ", report:\n" << o.report;
}

// The default decode of the file from offset from, as the console program
// runs it: mapped views, then the characters read ahead given back.
Outcome decode_from(std::FILE* stream, off_t from)
{
    const int fd = fileno(stream);
    lseek(fd, from, SEEK_SET);
    ReportBuffer buffer;
    ReportBufferOutput out(buffer);
    DecodeSource source{.stream = stream, .readAhead = true, .blocks = map_input(stream)};
    decode_diagnostics(InputMode::LineStream, source, out);
    if (source.readError == 0)
        give_back_unread(stream, source.unread);
    return {std::string(buffer.text, buffer.length), lseek(fd, 0, SEEK_CUR), source.readError};
}

constexpr std::size_t PieceText = 511;

// The start of the piece that holds byte at, cutting text from start on as
// a read of at most 511 characters up to and including the next LF does.
off_t piece_holding(const std::string& text, std::size_t start, std::size_t at)
{
    std::size_t piece = start;
    for (;;) {
        const std::size_t lf = text.find('\n', piece);
        const std::size_t next = std::min(piece + PieceText, lf == text.npos ? text.npos : lf + 1);
        if (at < next)
            return static_cast<off_t>(piece);
        piece = next;
    }
}

// Where the search should let the decode begin: at the piece of the first
// whole marker, or of the last bytes in which one could still be completed.
off_t expected_start(const std::string& text, std::size_t start)
{
    const std::size_t marker = std::min(text.find(DiagMarker, start), text.find(DiagMarkerNoSpace, start));
    if (marker != text.npos)
        return piece_holding(text, start, marker);
    const std::size_t reach = DiagMarker.size() - 1;
    return piece_holding(text, start, std::max(start, text.size() > reach ? text.size() - reach : 0));
}

const std::vector<SearchPlan> Plans = {
    {.threads = 2, .rangeSize = 64, .blockSize = 64},
    {.threads = 2, .rangeSize = 1000, .blockSize = 96},
    {.threads = 4, .rangeSize = 100, .blockSize = 33},
    {.threads = 4, .rangeSize = 777, .blockSize = 777},
};

// Both decodes of text from start, for every plan; then the same for the
// decode that follows from where the first one left the offset.
void expect_same(const std::string& text, const std::string& what, std::size_t start = 0)
{
    TempFile file(text);
    std::FILE* stream = file.stream();
    const Outcome alone = decode_from(stream, static_cast<off_t>(start));
    const off_t expected = expected_start(text, start);
    for (const SearchPlan& plan : Plans) {
        const std::string where = what + ", ranges of " + std::to_string(plan.rangeSize) + ", blocks of " +
                                  std::to_string(plan.blockSize) + ", " + std::to_string(plan.threads) + " threads";
        const off_t begin =
            first_report_piece(fileno(stream), static_cast<off_t>(start), static_cast<off_t>(text.size()), plan);
        EXPECT_EQ(begin, expected) << where;
        EXPECT_EQ(decode_from(stream, begin), alone) << where;
        // Counting the lines passed over, as -json needs them.
        LineCount lines{3, false};
        EXPECT_EQ(first_report_piece(fileno(stream), static_cast<off_t>(start), static_cast<off_t>(text.size()),
                                     plan, &lines),
                  expected)
            << where;
        LineCount want{3, false};
        want.add(std::string_view(text).substr(start, static_cast<std::size_t>(expected) - start));
        EXPECT_EQ(lines.ends, want.ends) << where;
        EXPECT_EQ(lines.afterCr, want.afterCr) << where;
    }
    if (start == 0 && alone.after > 0 && static_cast<std::size_t>(alone.after) < text.size())
        expect_same(text, what + ", second decode", static_cast<std::size_t>(alone.after));
}

const std::string Report = "DIAG <2A4D3263 0=10 1=7 60=3C>\nOK\n";
const std::string Second = "12.01.2026 10:00:00.00 - Recv: DIAG<2A4D3263 0=2 20=C>\r\nOK\r\nafter\n";

TEST(ParallelSearch, FirstMarkerAroundRangeBlockAndPieceEnds)
{
    std::vector<std::size_t> ats;
    for (std::size_t end : {64u, 128u, 200u, 511u, 777u, 1000u, 1022u, 1554u, 2000u})
        for (std::size_t at = end - 16; at <= end + 3; ++at)
            ats.push_back(at);
    for (std::size_t at : ats) {
        const std::string n = std::to_string(at);
        const std::string before(at - 1, 'x');
        expect_same(before + "\n" + Report + Second, "marker line at " + n);
        expect_same(before + ">" + Report + Second, "after '>' at " + n);
        expect_same(before + "\r\n" + Report + Second, "after CR LF at " + n);
        expect_same(before + "\r\r" + Report + Second, "after two lone CRs at " + n);
        // No LF before it: the line begins where the decode does.
        expect_same(std::string(at, 'y') + Report + Second, "in the first line at " + n);
        // A line longer than a range runs over the boundary.
        expect_same("head\n" + std::string(at + 900, 'z') + "\n" + Report + Second, "after a long line, " + n);
        expect_same(before.substr(0, at / 2) + "\r\n" + before.substr(at / 2) + "\r" + Report + Second,
                    "after CR LF and a lone CR at " + n);
        // Whole marker forms that do not begin a marker line come first.
        expect_same(before + " DIAG <2A4D3263 1=1\n" + std::string(300, 'w') + "\n" + Report,
                    "form within a line at " + n);
        // Near-markers only, then none at all.
        expect_same(before + "\nDIAG  <2A4D3263 0=10>\nDIAG <2A4D3262 0=10>\nDIAGDIAGDIAG\nDIAG <2A4D3263\n" + Report,
                    "near-markers at " + n);
        expect_same(before + "\nDIAG  <2A4D3263 0=10>\nDIAG <2A4D326\n", "no marker, " + n);
        expect_same(std::string(at, 'D') + "DIAG <2A4D3263", "cut marker at the end, " + n);
        expect_same(std::string(at, 'D') + "\nDIAG<2A4D3263 ", "marker as the last bytes, " + n);
    }
}

TEST(ParallelSearch, FileEdges)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"shorter than a marker", "DIAG <2A4"},
        {"marker at the first byte", Report + std::string(3000, 'n')},
        {"marker only", "DIAG <2A4D3263 0=10"},
        {"the second decode begins within a line", Report + std::string(2500, 'q') + Report},
        {"many reports", [] {
             std::string text;
             for (int i = 0; i < 40; ++i)
                 text += std::string(static_cast<std::size_t>(97 * i), 'k') + "\n" + Report;
             return text;
         }()},
        {"NUL and 8-bit bytes before it", std::string(700, '\0') + "\xff\x80\n" + Report},
    };
    for (const auto& c : cases)
        expect_same(c.text, c.what);
}

TEST(ParallelSearch, FileShorterThanItsSizeIsLeftToTheDecode)
{
    // The size was taken before the file shrank: a range that reads short
    // before the first marker (or where there is none) gives up the search.
    const std::string text = std::string(5000, 'a') + "\n" + Report;
    TempFile file(text);
    const int fd = fileno(file.stream());
    for (const SearchPlan& plan : Plans) {
        EXPECT_EQ(first_report_piece(fd, 0, static_cast<off_t>(text.size()) + 4000, plan), 0);
        EXPECT_EQ(first_report_piece(fd, 100, static_cast<off_t>(text.size()) + 1, plan), 100);
    }
    // A marker in a range read whole before the missing part still counts.
    const std::string early = "a\n" + Report + std::string(9000, 'b');
    TempFile earlyFile(early);
    EXPECT_EQ(first_report_piece(fileno(earlyFile.stream()), 0, static_cast<off_t>(early.size()) + 4000,
                                 {.threads = 2, .rangeSize = 100, .blockSize = 50}),
              2);
}

TEST(ParallelSearch, WithoutMemoryTheOtherThreadSearchesOrTheDecodeReadsFromTheStart)
{
    // Each allocation of the calling thread fails in turn: the search's
    // table of ranges (then the decode begins at start), room for the helper
    // thread, the helper, the caller's own block (then the other thread
    // searches every range).
    const std::string text = std::string(5000, 'a') + "\n" + Report;
    TempFile file(text);
    const int fd = fileno(file.stream());
    const SearchPlan plan{.threads = 2, .rangeSize = 100, .blockSize = 64};
    const off_t found = first_report_piece(fd, 0, static_cast<off_t>(text.size()), plan);
    ASSERT_EQ(found, 5001);
    bool reachedEnd = false;
    for (long skip = 0; skip < 20 && !reachedEnd; ++skip) {
        FailingAllocation failing(skip);
        const off_t begin = first_report_piece(fd, 0, static_cast<off_t>(text.size()), plan);
        reachedEnd = !failing.happened();
        EXPECT_EQ(begin, skip == 0 ? 0 : found) << "allocation " << skip;
    }
    EXPECT_TRUE(reachedEnd);
}

} // namespace
