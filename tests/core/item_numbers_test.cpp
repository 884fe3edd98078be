/*
 * Checks that item_number() turns a shown text into number text when the row holds a quantity and
 * the text is a well-formed number, and gives an empty view otherwise. The row matters as much as
 * the text: "12" gives nothing under "Manufacturer key". A leading plus is dropped and a minus
 * stays, while "007" and "1." are refused.
 */
#include "item_numbers.h"

#include "key_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ItemNumbers, QuantitiesArePlainNumbers)
{
    const struct {
        std::string_view label;
        std::string_view shown;
        std::string_view number;   // empty: not a number
    } cases[] = {
        {"TX data rate (Last/Init)", "26400", "26400"},
        {"TX data rate (Last/Init)", "0", "0"},
        {"TX data rate (Last/Init)", "NA", ""},
        {"TX/RX chars sent", "4294967295", "4294967295"},
        {"Freq offset Caller/Answer, Hz", "+3.20", "3.20"},
        {"Freq offset Caller/Answer, Hz", "-0.00", "-0.00"},
        {"Freq offset Caller/Answer, Hz", "0.00", "0.00"},
        {"Freq offset Caller/Answer, Hz", "NA", ""},
        {"Preemphasis Index Caller/Answer", "7", "7"},
        {"Preemphasis Index Caller/Answer", "NA", ""},
        {"Diag Command Specification rev.", "1.0", ""},
        {"Call Setup Result code", "No previous call", ""},
        {"V.8 CM/JM octet string", "10541300", ""},
        {"Manufacturer key", "12", ""},
        {"Remote Power Drop support", "ON", ""},
        {"TX data rate (Last/Init)", "007", ""},
        {"TX data rate (Last/Init)", "1.", ""},
        {"TX data rate (Last/Init)", "", ""},
        {"TX data rate (Last/Init)", "-", ""},
    };
    for (const auto& c : cases) {
        std::size_t row = 0;
        // The null test comes first because a row may have no label, and a string_view must not be
        // compared with a null pointer.
        while (row < KeyRowCount && (!KeyTable[row].label || c.label != KeyTable[row].label))
            ++row;
        // A label missing from the table ends the test here, before its row number goes past the
        // last row.
        ASSERT_LT(row, KeyRowCount) << c.label;
        EXPECT_EQ(item_number(row, c.shown), c.number) << c.label << ": " << c.shown;
    }
}

} // namespace
