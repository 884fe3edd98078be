/*
 * Checks the key table, the code tables, and the direct indexes that answer lookups in them. Fixed
 * cases pin down known keys and codes, and structural tests hold the tables to the order and
 * termination that a pass over them relies on. The index tests then compare lookup_key() with
 * search_key_table(), and code_text() with find_code_text(), over wide ranges of values. The slow
 * pass thus serves as the reference for the fast index, and a change to one must keep the other in
 * step.
 */
#include "key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// One key and where it must lead. When label is nullptr the lookup must find nothing, and slot is
// a filler that is not compared.
struct LookupCase {
    std::uint32_t key;
    const char* label;   // the label of the key's row; nullptr: not recognised
    Slot slot;
};

// GoogleTest calls this to describe the parameter, so a failing case is named by its key in
// hexadecimal, as the keys are written below.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << std::hex << "key " << c.key; }

class KeyLookupTest : public testing::TestWithParam<LookupCase> {};

// A key is known by the row it fills, and that row by its label.
TEST_P(KeyLookupTest, FindsTheRowAndSlotOfTheKey)
{
    const LookupCase& c = GetParam();
    const auto hit = lookup_key(c.key);
    // Stops when the lookup and the case disagree on whether the key is known; past this point a
    // hit implies that the case has a label to compare with.
    ASSERT_EQ(hit.has_value(), c.label != nullptr) << std::hex << c.key;
    if (hit) {
        // The bit map's row has a null label, so the cases name it "(bit map)"; the substitute
        // lets such a row be told from the labelled ones.
        const char* label = KeyTable[hit->row].label;
        EXPECT_STREQ(label ? label : "(bit map)", c.label) << std::hex << c.key;
        EXPECT_EQ(hit->slot, c.slot) << std::hex << c.key;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyLookupTest, testing::Values(
    LookupCase{0x00, "Diag Command Specification rev.", Slot::First},
    LookupCase{0x11, "TX/RX signal power level, -dBm", Slot::First},
    LookupCase{0x10, "TX/RX signal power level, -dBm", Slot::Second},
    LookupCase{0x17, "Round Trip/Far echo delay, ms", Slot::First},
    LookupCase{0x16, "Round Trip/Far echo delay, ms", Slot::Second},
    LookupCase{0x18, "(bit map)", Slot::First},   // the bit map's own row, never written
    LookupCase{0x34, "TX data rate (Last/Init)", Slot::First},
    LookupCase{0x26, "TX data rate (Last/Init)", Slot::Second},
    LookupCase{0x44, "Protocol/Compression", Slot::Second},
    LookupCase{0x61, "Call Waiting event count", Slot::First},
    LookupCase{0x80, "Manufacturer key", Slot::First},   // every manufacturer key
    LookupCase{0xA5, "Manufacturer key", Slot::First},
    LookupCase{0xFF, "Manufacturer key", Slot::First},
    LookupCase{0xFFFF, "Diag Command Specification rev.", Slot::Second},   // the row's unused key
    LookupCase{0xFFFE, "Remote Power Drop support", Slot::First},          // a row filled from the bit map
    LookupCase{0x06, nullptr, Slot::First},
    LookupCase{0x19, nullptr, Slot::First},
    LookupCase{0x46, nullptr, Slot::First},
    LookupCase{0x7F, nullptr, Slot::First},
    LookupCase{0x100, nullptr, Slot::First},
    LookupCase{0x10000, nullptr, Slot::First},
    LookupCase{0x10018, nullptr, Slot::First},   // not truncated to 16 bits
    LookupCase{0xFFFFFFFF, nullptr, Slot::First}));

// A row's kind and its other fields must agree in both directions: a Coded row without a code
// table fails, and so does a row of another kind that has one.
TEST(KeyTable, OnlyCodedRowsHaveATableAndOnlyDecimalRowsLimits)
{
    for (std::size_t row = 0; row < KeyTable.size(); ++row) {
        const DiagKeyEntry& entry = KeyTable[row];
        EXPECT_EQ(entry.codeTable != nullptr, entry.kind == Coded) << row;
        if (entry.kind != Decimal) {
            EXPECT_EQ(entry.limit1 + entry.limit2, 0) << row;
        }
    }
}

// Codes must rise strictly, so a duplicate fails as well as a swapped pair. The walk has no length
// to go by and ends at CodeTableEnd, which is why a table must carry that terminator.
TEST(CodeTables, CodesAscendDistinctAndTheTerminatorEndsEachTable)
{
    struct Table { const char* name; const CodeEntry* entries; };
    const Table tables[] = {
        {"CallSetupResultCodes", CallSetupResultCodes},
        {"MultimediaModeCodes", MultimediaModeCodes},
        {"InterfaceModeCodes", InterfaceModeCodes},
        {"NegotiationCodes", NegotiationCodes},
        {"ProtocolCodes", ProtocolCodes},
        {"CompressionCodes", CompressionCodes},
        {"FlowControlCodes", FlowControlCodes},
        {"TerminationCauseCodes", TerminationCauseCodes},
    };
    for (const Table& table : tables) {
        std::size_t count = 0;
        for (const CodeEntry* e = table.entries; e->code != CodeTableEnd; ++e, ++count) {
            // A null text would be indistinguishable from the nullptr that find_code_text()
            // returns for an unknown code.
            ASSERT_NE(e->text, nullptr) << table.name;
            // The first entry has no predecessor, so e[-1] may be read from the second entry on.
            if (count > 0) {
                EXPECT_LT(e[-1].code, e->code) << table.name << " entry " << count;
            }
        }
        EXPECT_GT(count, 0u) << table.name;
    }
}

TEST(CodeTables, FindCodeText)
{
    EXPECT_STREQ(find_code_text(NegotiationCodes, 0x0C), "V.34");
    EXPECT_STREQ(find_code_text(NegotiationCodes, 0x85), "Bell 103");
    EXPECT_STREQ(find_code_text(TerminationCauseCodes, 0x64), "Loss Of Synchronization");
    EXPECT_STREQ(find_code_text(MultimediaModeCodes, 0x05), "ASVD, <V.34Q>");
    EXPECT_EQ(find_code_text(NegotiationCodes, 0x10), nullptr);
    EXPECT_EQ(find_code_text(NegotiationCodes, 0xFFFF), nullptr);      // the terminator is no code
    EXPECT_EQ(find_code_text(CompressionCodes, 0x10001), nullptr);     // not truncated to 16 bits
    EXPECT_EQ(find_code_text(FlowControlCodes, 0xFFFFFFFF), nullptr);
}

// Keys that wrap to a known key in 8 or 16 bits, and the ends of 32 bits.
constexpr std::uint32_t FarKeys[] = {0x1FFFE, 0x1FFFF, 0x10080, 0x100FF, 0xFFFF0000, 0xFFFF00FF,
                                     0xFFFFFFFE, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000};

// The direct index gives what a pass over the table gives, for every key.
TEST(KeyIndex, AgreesWithThePassOverTheTable)
{
    // An ASSERT inside the lambda leaves the lambda and not the test, so the keys after a mismatch
    // are still checked.
    auto check = [](std::uint32_t key) {
        const auto direct = lookup_key(key);
        const auto passed = search_key_table(key);
        ASSERT_EQ(direct.has_value(), passed.has_value()) << std::hex << key;
        if (direct) {
            EXPECT_EQ(direct->row, passed->row) << std::hex << key;
            EXPECT_EQ(direct->slot, passed->slot) << std::hex << key;
        }
    };
    // Covers the 16-bit keys, then two further rounds of 65536 in which the low 16 bits repeat; an
    // index that dropped the higher bits would answer those wrongly.
    for (std::uint32_t key = 0; key < 0x30000; ++key)
        check(key);
    for (std::uint32_t key : FarKeys)
        check(key);
    // Agreement alone would also hold if both lookups missed a key, so the keys of each row must
    // really be found, the placeholder for an unused one included.
    for (const DiagKeyEntry& entry : KeyTable) {
        ASSERT_TRUE(lookup_key(entry.key1)) << entry.id;
        ASSERT_TRUE(lookup_key(entry.key2)) << entry.id;
    }
}

// Each table's direct index gives the text a pass over the table gives,
// for every code, and every Coded row's table is one of those checked.
TEST(CodeIndex, AgreesWithThePassOverEachTable)
{
    // Must list the tables in the order of AllCodeTexts, since the two are compared position by
    // position; a new table has to be added to both.
    const CodeEntry* const tables[] = {CallSetupResultCodes, MultimediaModeCodes, InterfaceModeCodes,
                                       NegotiationCodes,     ProtocolCodes,       CompressionCodes,
                                       FlowControlCodes,     TerminationCauseCodes};
    // Checked before the loop because its index runs over the local list and is used in
    // AllCodeTexts too.
    ASSERT_EQ(std::size(AllCodeTexts), std::size(tables));
    for (std::size_t t = 0; t < std::size(tables); ++t) {
        const CodeTexts& codes = *AllCodeTexts[t];
        ASSERT_EQ(codes.entries, tables[t]) << t;
        // Goes through 131072 values, twice the 16-bit range, so a code cut to 16 bits is noticed.
        // ASSERT ends the test at the first difference instead of reporting thousands.
        for (std::uint32_t value = 0; value < 0x20000; ++value)
            ASSERT_EQ(code_text(codes, value), find_code_text(tables[t], value)) << t << std::hex << " " << value;
        for (std::uint32_t value : FarKeys)
            ASSERT_EQ(code_text(codes, value), find_code_text(tables[t], value)) << t << std::hex << " " << value;
    }
    for (const DiagKeyEntry& entry : KeyTable) {
        if (entry.kind == Coded) {
            // Compares addresses, not contents: a Coded row must point at one of the very objects
            // checked above, so a table used by a row but missing from AllCodeTexts fails here.
            const auto same = [&entry](const CodeTexts* codes) { return codes == entry.codeTable; };
            EXPECT_TRUE(std::any_of(std::begin(AllCodeTexts), std::end(AllCodeTexts), same)) << entry.id;
        }
    }
}

} // namespace
