#include "key_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct LookupCase {
    std::uint32_t key;
    bool recognised;
    std::size_t row;
    Slot slot;
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << std::hex << "key " << c.key; }

class KeyLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(KeyLookupTest, FindsRowAndSlot)
{
    const LookupCase& c = GetParam();
    const auto hit = lookup_key(c.key);
    ASSERT_EQ(hit.has_value(), c.recognised) << std::hex << c.key;
    if (hit) {
        EXPECT_EQ(hit->row, c.row) << std::hex << c.key;
        EXPECT_EQ(hit->slot, c.slot) << std::hex << c.key;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyLookupTest, testing::Values(
    LookupCase{0x00, true, 0, Slot::First},
    LookupCase{0x11, true, 5, Slot::First},    // TX level
    LookupCase{0x10, true, 5, Slot::Second},   // RX level
    LookupCase{0x17, true, 9, Slot::First},
    LookupCase{0x16, true, 9, Slot::Second},
    LookupCase{0x18, true, 10, Slot::First},   // the bit map's own row
    LookupCase{0x34, true, 18, Slot::First},
    LookupCase{0x26, true, 18, Slot::Second},
    LookupCase{0x44, true, 24, Slot::Second},
    LookupCase{0x61, true, 35, Slot::First},
    LookupCase{0x80, true, 36, Slot::First},   // every manufacturer key
    LookupCase{0xA5, true, 36, Slot::First},
    LookupCase{0xFF, true, 36, Slot::First},
    LookupCase{0xFFFF, true, 0, Slot::Second}, // NoKey of row 0
    LookupCase{0xFFFE, true, 11, Slot::First}, // DerivedKey of row 11
    LookupCase{0x06, false, 0, Slot::First},
    LookupCase{0x19, false, 0, Slot::First},
    LookupCase{0x46, false, 0, Slot::First},
    LookupCase{0x7F, false, 0, Slot::First},
    LookupCase{0x100, false, 0, Slot::First},
    LookupCase{0x10000, false, 0, Slot::First},
    LookupCase{0x10018, false, 0, Slot::First},   // not truncated to 16 bits
    LookupCase{0xFFFFFFFF, false, 0, Slot::First}));

TEST(KeyTable, LabelWidthIsTheLongestLabel)
{
    EXPECT_EQ(label_width(), 31u);
    std::size_t longest = 0;
    for (const DiagKeyEntry& entry : KeyTable)
        if (entry.label && std::strlen(entry.label) == 31)
            ++longest;
    EXPECT_EQ(longest, 4u);
}

TEST(KeyTable, OnlyTheBitMapRowHasNoLabelAndOnlyCodedRowsHaveATable)
{
    for (std::size_t row = 0; row < KeyTable.size(); ++row) {
        const DiagKeyEntry& entry = KeyTable[row];
        EXPECT_EQ(entry.label == nullptr, row == 10) << row;
        EXPECT_EQ(entry.codeTable != nullptr, entry.kind == Coded) << row;
        if (entry.kind != Decimal) {
            EXPECT_EQ(entry.limit1 + entry.limit2, 0) << row;
        }
    }
}

TEST(CodeTables, CodesAscendDistinctAndTheTerminatorEndsEachTable)
{
    struct Table { const char* name; const CodeEntry* entries; std::size_t count; };
    const Table tables[] = {
        {"CallSetupResultCodes", CallSetupResultCodes, 12},
        {"MultimediaModeCodes", MultimediaModeCodes, 11},
        {"InterfaceModeCodes", InterfaceModeCodes, 3},
        {"NegotiationCodes", NegotiationCodes, 22},
        {"ProtocolCodes", ProtocolCodes, 6},
        {"CompressionCodes", CompressionCodes, 3},
        {"FlowControlCodes", FlowControlCodes, 3},
        {"TerminationCauseCodes", TerminationCauseCodes, 50},
    };
    for (const Table& table : tables) {
        std::size_t count = 0;
        for (const CodeEntry* e = table.entries; e->code != CodeTableEnd; ++e, ++count) {
            ASSERT_NE(e->text, nullptr) << table.name;
            if (count > 0) {
                EXPECT_LT(e[-1].code, e->code) << table.name << " entry " << count;
            }
        }
        EXPECT_EQ(count, table.count) << table.name;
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

} // namespace
