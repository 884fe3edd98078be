#include "marker_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::string_view Needle = "<2A4D3263";

TEST(FindNeedle, AgreesWithStringFindAtEveryOffset)
{
    // Offsets and lengths cover the groups of 64 positions the search takes
    // at a time, the positions after the last group, and texts shorter than
    // a group.
    for (std::size_t length : {0u, 8u, 9u, 10u, 63u, 64u, 72u, 73u, 127u, 128u, 200u}) {
        for (std::size_t at = 0; at + Needle.size() <= length; ++at) {
            std::string text(length, 'x');
            text.replace(at, Needle.size(), Needle);
            EXPECT_EQ(find_needle(text, Needle), at) << "length " << length;
        }
        EXPECT_EQ(find_needle(std::string(length, 'x'), Needle), std::string_view::npos);
    }
}

TEST(FindNeedle, NearMissesAreNotFound)
{
    // First and last characters in place, something between them wrong; the
    // needle cut by the end of the text; the first of several hits wins.
    const struct {
        std::string text;
        std::size_t found;
    } cases[] = {
        {std::string(70, '<') + "2A4D3262" + std::string(70, '3'), std::string_view::npos},
        {std::string(100, 'y') + "<2A4D326", std::string_view::npos},
        {std::string(100, 'y') + "<2A4D3263", 100},
        {"DIAG<2A4D326 DIAG <2A4D3262 <<2A4D3263 <2A4D3263", 29},
        {std::string(60, 'z') + "<<2A4D32633" + std::string(60, 'z'), 61},
        {"<2A4D3263", 0},
        {"<2A4D326", std::string_view::npos},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_needle(c.text, Needle), c.found) << c.text;
}

TEST(FindNeedle, AgreesWithStringFindOnRandomText)
{
    // A small alphabet made of the needle's own characters makes partial
    // matches frequent; short needles from the text itself (empty ones and
    // single characters too) find other hits.
    std::mt19937 random(12345);
    const std::string alphabet = "<2A4D3263 DIAG\n";
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 300, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        std::string needle(Needle);
        if (round % 2 && text.size() > 4) {
            const std::size_t at = random() % (text.size() - 3);
            needle = text.substr(at, random() % 5);
        }
        EXPECT_EQ(find_needle(text, needle), std::string_view(text).find(needle)) << text << " / " << needle;
    }
}

} // namespace

namespace {

constexpr std::string_view FormA = "DIAG <2A4D3263 ";
constexpr std::string_view FormB = "DIAG<2A4D3263 ";
const NeedleForms Markers(FormA, FormB);

struct Expected {
    std::size_t at;
    bool found;
    std::uint64_t lines;
    bool afterCr;
};

// A byte loop over the text before at: every CR, and every LF whose
// previous byte is no CR.
std::uint64_t line_ends_before(std::string_view text, std::size_t at, bool afterCr)
{
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < at; ++i)
        n += text[i] == '\r' || (text[i] == '\n' && !(i == 0 ? afterCr : text[i - 1] == '\r'));
    return n;
}

// The first of either form by string find, else the first position where
// the longer form no longer fits; the line ends before it.
Expected expected(std::string_view text, std::string_view a, std::string_view b, bool afterCr = false)
{
    const std::size_t hit = std::min(text.find(a), text.find(b));
    const std::size_t longest = std::max(a.size(), b.size());
    const bool found = hit != text.npos;
    const std::size_t at = found ? hit : text.size() >= longest ? text.size() - longest + 1 : 0;
    return {at, found, line_ends_before(text, at, afterCr), at == 0 ? afterCr : text[at - 1] == '\r'};
}

// The search taken over views that end at the given places, each view
// beginning where the one before stopped, as a reader of a long input
// does; the result in positions of the whole text.
Expected search_in_views(std::string_view text, const NeedleForms& forms, std::vector<std::size_t> ends, bool afterCr,
                         SearchSteps steps)
{
    ends.push_back(text.size());
    std::sort(ends.begin(), ends.end());
    LineCount lines{0, afterCr};
    std::size_t from = 0;
    for (std::size_t end : ends) {
        if (end < from)
            continue;
        const SearchStop stop = find_counting(text.substr(from, end - from), forms, lines, steps);
        if (stop.found || end == text.size())
            return {from + stop.at, stop.found, lines.ends, lines.afterCr};
        from += stop.at;
    }
    return {};
}

void expect_same(const Expected& got, const Expected& want, const std::string& where)
{
    EXPECT_EQ(got.at, want.at) << where;
    EXPECT_EQ(got.found, want.found) << where;
    EXPECT_EQ(got.lines, want.lines) << where;
    EXPECT_EQ(got.afterCr, want.afterCr) << where;
}

// Both vector steps: the processor's widest and 16 bytes.
constexpr SearchSteps Steps[] = {SearchSteps::Widest, SearchSteps::Narrow};

std::string steps_name(SearchSteps steps) { return steps == SearchSteps::Widest ? "widest steps" : "16-byte steps"; }

// Text around the forms: line ends of every kind, NUL, heads and tails
// apart, all cut at every length; or (dense) near-markers of every kind,
// each holding the rare part whole, one after another.
std::string filler(std::size_t length, bool dense = false)
{
    using namespace std::string_literals;
    const std::string pattern =
        dense ? "DIAG  <2A4D3263 IAG <2A4D3263 D <2A4D3263 DIAG <<2A4D3263 DIAG<2A4D32630 DIAX <2A4D3263 "
                "dIAG<2A4D3263 DIAG <2A4D3263x\r\nDIAG_<2A4D3263\tDIAG\t<2A4D3263 "s
              : "ab\r\ncd\rDIAG\n\n<2A4D3263 \0DIAG  <2A4D3263 \r\r\nx\n"s;
    std::string text;
    while (text.size() < length)
        text += pattern;
    text.resize(length);
    return text;
}

TEST(FindCounting, AgreesWithStringFindAndAByteCountAtEveryOffset)
{
    // Lengths around the 64 positions of a step, with and without room for
    // the longer form after it.
    // Both vector steps, over plain and dense text.
    for (const SearchSteps steps : Steps) {
        for (const bool dense : {false, true}) {
            for (std::size_t length : {0u, 1u, 13u, 14u, 15u, 16u, 63u, 64u, 65u, 78u, 79u, 80u, 81u, 127u, 128u,
                                       129u, 143u, 144u, 145u, 200u, 300u}) {
                for (bool afterCr : {false, true}) {
                    const std::string where = steps_name(steps) + (dense ? ", dense" : "") + ", length " +
                                              std::to_string(length);
                    const std::string plain = filler(length, dense);
                    LineCount lines{0, afterCr};
                    const SearchStop stop = find_counting(plain, Markers, lines, steps);
                    expect_same({stop.at, stop.found, lines.ends, lines.afterCr},
                                expected(plain, FormA, FormB, afterCr), "no form, " + where);
                    for (std::string_view form : {FormA, FormB}) {
                        for (std::size_t at = 0; at + form.size() <= length; ++at) {
                            std::string text = plain;
                            text.replace(at, form.size(), form);
                            LineCount found{0, afterCr};
                            const SearchStop hit = find_counting(text, Markers, found, steps);
                            expect_same({hit.at, hit.found, found.ends, found.afterCr},
                                        expected(text, FormA, FormB, afterCr),
                                        std::string(form) + " at " + std::to_string(at) + ", " + where);
                            const SearchStop alone = find_forms(text, Markers, steps);
                            EXPECT_EQ(alone.found ? alone.at : text.npos, std::min(text.find(FormA), text.find(FormB)))
                                << std::string(form) << " at " << at << ", " << where;
                        }
                    }
                }
            }
        }
    }
}

struct Dense {
    std::string text;
    std::size_t at;   // npos: not found
    std::uint64_t lines;
};

// Tails without a head, heads without a tail, and the forms cut short; a
// whole form after them is found, with the lines before it.
TEST(FindCounting, DenseNearMarkersAreNotFound)
{
    const Dense cases[] = {
        {"DIAL DATA DDDD DIAG DIAGNOSTICS DIA DIAG<2A4 DIAG <2A4D326 \n", std::string_view::npos, 1},
        {"D D D D D D D D D D D D D D D D D D D D D D D D D D D D D D D D D\r", std::string_view::npos, 1},
        {"DIAG  <2A4D3263 DIAG <2A4D3262 0=10> DIAGDIAGDIAG x<2A4D3263 1=0>\n", std::string_view::npos, 1},
        {"DIAG\n<2A4D3263 \rDIAG\r\n<2A4D3263 DIAG <2A4D3263", std::string_view::npos, 3},
        {"DIAGDIAGDIAG <2A4D3263 0=10>", 8, 0},
        {"x<2A4D3263 1=0>\r\n=<2A4D3263 \n\rDIAG<2A4D3263 1=0>", 30, 3},
        {std::string(200, '<') + "\n" + std::string(100, 'D') + "IAG <2A4D3263 0=1", 300, 1},
    };
    for (const SearchSteps steps : Steps) {
        for (const auto& c : cases) {
            LineCount lines;
            const SearchStop stop = find_counting(c.text, Markers, lines, steps);
            EXPECT_EQ(stop.found ? stop.at : std::string_view::npos, c.at) << steps_name(steps) << ": " << c.text;
            if (stop.found)
                EXPECT_EQ(lines.ends, c.lines) << steps_name(steps) << ": " << c.text;
            else
                EXPECT_EQ(lines.ends +
                              line_ends_before(c.text.substr(stop.at), c.text.size() - stop.at, lines.afterCr),
                          c.lines)
                    << steps_name(steps) << ": " << c.text;
        }
    }
}

// Random texts in random views: the markers; a single needle; and short
// forms of a small alphabet, where a later tail with a longer head can
// begin before an earlier hit.
TEST(FindCounting, AgreesWithTheReferenceOnRandomTextsInViews)
{
    std::mt19937 random(2024);
    const std::vector<std::string> markerWords = {"\r", "\n", "\r\n", std::string(1, '\0'), "DIAG", "DIAG ",
                                                  "<2A4D3263 ", "<2A4D3262 ", " ", "G", "xyz", "D", "<"};
    const std::vector<std::string> shortWords = {"Q", "Z", "\r", "\n"};
    for (int round = 0; round < 6000; ++round) {
        const int kind = round % 3;
        const std::vector<std::string>& words = kind == 2 ? shortWords : markerWords;
        std::string text;
        const std::size_t length = random() % 400;
        while (text.size() < length)
            text += words[random() % words.size()];
        std::string a(FormA), b(FormB);
        if (kind == 1)
            a = b = "<2A4D3263";
        if (kind == 2) {
            a = b = "Q";
            for (std::size_t n = random() % 4; n > 0; --n)
                a.insert(0, 1, "QZ"[random() % 2]);
            for (std::size_t n = random() % 4; n > 0; --n)
                b.insert(0, 1, "QZ"[random() % 2]);
        }
        const NeedleForms forms(a, b);
        std::vector<std::size_t> viewEnds;
        for (std::size_t n = random() % 6; n > 0; --n)
            viewEnds.push_back(text.empty() ? 0 : random() % text.size());
        const bool afterCr = random() % 2;
        const SearchSteps steps = Steps[round / 3 % 2];
        Expected want = expected(text, a, b, afterCr);
        Expected got = search_in_views(text, forms, viewEnds, afterCr, steps);
        if (!got.found) {   // the undecided rest: every line end of the text
            LineCount lines{got.lines, got.afterCr};
            count_line_ends(std::string_view(text).substr(got.at), lines);
            got = {text.size(), false, lines.ends, lines.afterCr};
            want = {text.size(), false, line_ends_before(text, text.size(), afterCr),
                    text.empty() ? afterCr : text.back() == '\r'};
        }
        expect_same(got, want, "round " + std::to_string(round) + ", " + steps_name(steps) + ": " +
                                   testing::PrintToString(text) + " / " + a + " / " + b);
    }
}

TEST(CountLineEnds, LongRunsAndViewsCarryTheCr)
{
    // Runs of each line end far longer than a lane's counter holds, after a
    // NUL; a CR LF cut by a view's end counts once.
    for (std::string_view unit : {"\n", "\r", "\r\n", "\n\n", "\r\r\n"}) {
        const std::size_t times = 5000;
        std::string text(1, '\0');
        for (std::size_t i = 0; i < times; ++i)
            text += unit;
        const std::uint64_t lines = times * (unit == "\n\n" || unit == "\r\r\n" ? 2 : 1);
        for (std::size_t cut : {std::size_t{0}, std::size_t{2}, std::size_t{17}, text.size() / 2, text.size()}) {
            LineCount counted;
            count_line_ends(std::string_view(text).substr(0, cut), counted);
            count_line_ends(std::string_view(text).substr(cut), counted);
            EXPECT_EQ(counted.ends, lines) << testing::PrintToString(unit) << " cut at " << cut;
        }
        LineCount searched;
        const SearchStop stop = find_counting(text + std::string(FormB), Markers, searched);
        EXPECT_TRUE(stop.found && stop.at == text.size() && searched.ends == lines) << testing::PrintToString(unit);
    }
}

TEST(LineStartBefore, FindsTheLastLineEndBefore)
{
    std::mt19937 random(77);
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 100, 'x');
        for (char& c : text)
            c = "ab\r\n"[random() % 4 == 0 ? 2 + random() % 2 : random() % 2];
        for (std::size_t at = 0; at <= text.size(); ++at) {
            std::size_t want = at;
            while (want > 0 && text[want - 1] != '\n' && text[want - 1] != '\r')
                --want;
            EXPECT_EQ(line_start_before(text, at), want) << testing::PrintToString(text) << " at " << at;
        }
    }
}

} // namespace
