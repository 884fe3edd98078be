#include "marker_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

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
