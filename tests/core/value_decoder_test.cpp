/*
 * Checks how key and value pairs turn into report rows. Most tables go through decode_pairs and
 * compare the complete text, so a row that should be absent is checked as strictly as one that
 * should be present; the frequency offset formatter is also called directly. The tables sit on
 * both sides of each limit, where a value stops being a number and becomes NA.
 */
#include "decode_helpers.h"
#include "value_decoder.h"

#include <gtest/gtest.h>

namespace {

// The field has ten bits: bit 9 is the sign and the lower nine count steps of 0.02. 0x0A0 is 160
// steps, so +3.20; 0x3FE is the sign with 510 steps, so -10.20. Plain zero has no sign, but 0x200
// keeps its minus, and all ten bits set mean NA, not -10.22.
TEST(FormatFreqOffset, SignMagnitudeInHundredths)
{
    const struct { std::uint32_t field; const char* text; } cases[] = {
        {0x000, "0.00"}, {0x0A0, "+3.20"}, {0x05A, "+1.80"}, {0x1FF, "+10.22"},
        {0x001, "+0.02"}, {0x032, "+1.00"}, {0x200, "-0.00"}, {0x201, "-0.02"},
        {0x3FE, "-10.20"}, {0x3FF, "NA"},
    };
    for (const auto& c : cases) {
        char out[FormattedTextSize];
        EXPECT_STREQ(format_freq_offset(c.field, out), c.text) << std::hex << c.field;
    }
}

struct ValueCase {
    const char* pairs;
    const char* report;
};

// GoogleTest finds this by its name and prints the pairs in place of the bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.pairs; }

class ValueDecodingTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueDecodingTest, GivesTheRowLines)
{
    EXPECT_EQ(decode_pairs(GetParam().pairs), GetParam().report) << GetParam().pairs;
}

// The parts are joined as adjacent literals, so both arguments must be string literals. Labels are
// padded to 31 characters to keep the colons in one column.
#define ROW(label, value) label ": " value "\n"

// Only the last two hex digits count, one on each side of the point: 123 gives 2.3 and 1F3 gives
// f.3. Text that is not hex reads as zero.
INSTANTIATE_TEST_SUITE_P(Revision, ValueDecodingTest, testing::Values(
    ValueCase{"0=10", ROW("Diag Command Specification rev.", "1.0")},
    ValueCase{"0=2", ROW("Diag Command Specification rev.", "0.2")},
    ValueCase{"0=123", ROW("Diag Command Specification rev.", "2.3")},
    ValueCase{"0=1F3", ROW("Diag Command Specification rev.", "f.3")},
    ValueCase{"0=zz", ROW("Diag Command Specification rev.", "0.0")}));

// Key 18 fills the four rows of the V.34 bit map at once.
TEST(BitMap, FillsItsFourRows)
{
    // In 4A07F05A bits 20-29 hold 0x0A0, the caller offset +3.20, and bits 0-9 hold 0x05A, the
    // answer offset +1.80. Bits 12-15 are F, shown as NA, and bits 16-19 are 7. Bit 30 is set, so
    // power reads ON; bit 10 is clear, so asymmetry reads OFF. In 20000200 the sign bit of each
    // offset is set alone, giving -0.00 twice.
    const struct { const char* pairs; const char* power; const char* offsets; const char* preemphasis;
                   const char* asymmetry; } cases[] = {
        {"18=4A07F05A", "ON", "+3.20/+1.80", "NA/7", "OFF"},
        {"18=0", "OFF", "0.00/0.00", "0/0", "OFF"},
        {"18=FFFFFFFF", "ON", "NA/NA", "NA/NA", "ON"},
        {"18=20000200", "OFF", "-0.00/-0.00", "0/0", "OFF"},
        {"18=1FF003FE 18=1FF003FE", "OFF", "+10.22/-10.20", "0/0", "OFF"},
        // The preemphasis fields sit in bits 12-15 (caller) and 16-19
        // (answer); bit 10 is the asymmetry flag, bit 11 unused.
        {"18=00035C00", "OFF", "0.00/0.00", "5/3", "ON"},
    };
    for (const auto& c : cases) {
        const std::string expected = std::string("Remote Power Drop support      : ") + c.power + "\n" +
                                     "Freq offset Caller/Answer, Hz  : " + c.offsets + "\n" +
                                     "Preemphasis Index Caller/Answer: " + c.preemphasis + "\n" +
                                     "V.34 Rate Asymmetry            : " + c.asymmetry + "\n";
        EXPECT_EQ(decode_pairs(c.pairs), expected) << c.pairs;
    }
}

// Values are hex: 12=64 is 100, the last number shown, and 65 gives NA. Where two keys share a
// row, the one that was not sent shows as NA too, as in 11=1F. Numbers are 32 bits wide: -1 wraps
// to 4294967295, and 100000000, one too large, stops at the same number.
INSTANTIATE_TEST_SUITE_P(DecimalLimits, ValueDecodingTest, testing::Values(
    ValueCase{"12=64", ROW("Estimated noise level, -dBm    ", "100")},
    ValueCase{"12=65", ROW("Estimated noise level, -dBm    ", "NA")},
    ValueCase{"13=FF", ROW("Normalized Mean Squared error  ", "255")},
    ValueCase{"13=100", ROW("Normalized Mean Squared error  ", "NA")},
    ValueCase{"11=1F", ROW("TX/RX signal power level, -dBm ", "31/NA")},
    ValueCase{"11=20", ROW("TX/RX signal power level, -dBm ", "NA/NA")},
    ValueCase{"10=2F", ROW("TX/RX signal power level, -dBm ", "NA/47")},
    ValueCase{"10=30", ROW("TX/RX signal power level, -dBm ", "NA/NA")},
    ValueCase{"17=FFF 16=3F", ROW("Round Trip/Far echo delay, ms  ", "4095/63")},
    ValueCase{"17=1000 16=40", ROW("Round Trip/Far echo delay, ms  ", "NA/NA")},
    ValueCase{"52=3A98", ROW("TX/RX chars sent               ", "15000/NA")},
    ValueCase{"52=FFFFFFFF 53=-1", ROW("TX/RX chars sent               ", "4294967295/4294967295")},
    ValueCase{"56=100000000", ROW("TX/RX I-Frame count            ", "4294967295/NA")},
    ValueCase{"35=FA00 27=FA01", ROW("RX data rate (Last/Init)       ", "64000/NA")},
    ValueCase{"45=800", ROW("Compression dict. size, bytes  ", "2048")},
    ValueCase{"61=-1", ROW("Call Waiting event count       ", "NA")},
    ValueCase{"41=x", ROW("Error control frame size, bytes", "0")}));

// A code without a text counts as not sent: 40=3 alone gives no row, yet beside 44=1 it shows as
// NA. The slash between two values gets blanks around it in the rows whose texts contain slashes
// themselves, as in "DC1/DC3 / off". Keys 80, A5 and FF fill one row, so the last one read wins.
INSTANTIATE_TEST_SUITE_P(CodedAndVerbatim, ValueDecodingTest, testing::Values(
    ValueCase{"1=0", ROW("Call Setup Result code         ", "No previous call")},
    ValueCase{"1=0 1=C", ""},   // a missing code unsets the slot again
    ValueCase{"1=C", ""},
    ValueCase{"3=2", ROW("DTE-DCE interface mode         ", "V.80 framed synchronous mode")},
    ValueCase{"20=E 21=F", ROW("TX/RX Negotiation              ", "V.90 Issue 1 (asymmetric)/V.90 Issue 2 (symmetric)")},
    ValueCase{"20=81", ROW("TX/RX Negotiation              ", "<K56FLEXT>/NA")},
    ValueCase{"50=2 51=2", ROW("TX/RX flow control             ", "V.24 ckt 106/133 / V.24 ckt 106/133")},
    ValueCase{"50=1 51=0", ROW("TX/RX flow control             ", "DC1/DC3 / off")},
    ValueCase{"60=5D", ROW("Termination Cause              ", "n400 exceeded")},
    ValueCase{"60=10000", ""},
    ValueCase{"40=80 44=80", ROW("Protocol/Compression           ", "MNP10T/MNP5T")},
    ValueCase{"40=3", ""},
    ValueCase{"40=3 44=1", ROW("Protocol/Compression           ", "NA/V.42bis")},
    ValueCase{"40=0", ROW("Protocol/Compression           ", "Disable/none / NA")},
    ValueCase{"4=E1C1 5=F1", ROW("V.8 CM/JM octet string         ", "E1C1/F1")},
    ValueCase{"4=\"two words\"", ROW("V.8 CM/JM octet string         ", "\"two words\"/NA")},
    ValueCase{"9A=1.2", ROW("Manufacturer key               ", "1.2")},
    ValueCase{"80=a A5=b FF=last", ROW("Manufacturer key               ", "last")},
    ValueCase{"FFFF=1 FFFE=2", "" /* recognised, decoded into nothing */}));

} // namespace
