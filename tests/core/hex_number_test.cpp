#include "hex_number.h"

#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char* text;
    std::uint32_t value;
    std::size_t consumed;
};

void PrintTo(const HexCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class HexNumberTest : public testing::TestWithParam<HexCase> {};

TEST_P(HexNumberTest, ReadsLikeStrtoulOn32Bits)
{
    const HexCase& c = GetParam();
    const HexNumber n = read_hex_number(c.text);
    EXPECT_EQ(n.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(n.consumed, c.consumed) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, HexNumberTest, testing::Values(
    HexCase{"10", 0x10, 2},
    HexCase{"aBcD", 0xABCD, 4},
    HexCase{"3E=5", 0x3E, 2},          // stops at the first non-digit
    HexCase{"0x1F", 0x1F, 4},
    HexCase{"0X1f", 0x1F, 4},
    HexCase{"0x", 0, 1},               // the 0 is the number, x is left over
    HexCase{"0xg", 0, 1},
    HexCase{"+7", 7, 2},
    HexCase{"-1", 0xFFFFFFFF, 2},      // two's complement on 32 bits
    HexCase{"-10", 0xFFFFFFF0, 3},
    HexCase{"-0x2", 0xFFFFFFFE, 4},
    HexCase{"FFFFFFFF", 0xFFFFFFFF, 8},
    HexCase{"100000000", 0xFFFFFFFF, 9},   // overflow saturates
    HexCase{"-100000000", 0xFFFFFFFF, 10}, // even with a sign
    HexCase{"0000000000012", 0x12, 13},    // leading zeros do not overflow
    HexCase{" \t5", 5, 3},
    HexCase{"", 0, 0},                 // no digit: 0, nothing consumed
    HexCase{"=5", 0, 0},
    HexCase{"+", 0, 0},
    HexCase{"-=1", 0, 0},
    HexCase{"  ", 0, 0},
    HexCase{"\xC3\xA9", 0, 0}));

} // namespace
