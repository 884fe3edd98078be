// The shown values of a row: "NA" for a slot without value, blanks around
// the '/' of a pair whose values hold a '/' themselves.
#include "report_rows.h"

namespace {

std::string_view shown(const char* text) { return text ? text : "NA"; }

} // namespace

bool report_row(const DecodeSlots& slots, std::size_t row, ReportRow& out)
{
    const SlotPair& pair = slots.pairs[row];
    if (!pair.first && !pair.second)
        return false;
    const DiagKeyEntry& entry = KeyTable[row];
    out.row = row;
    out.label = KeyLabels[row];
    out.first = shown(pair.first);
    out.twoValues = entry.key2 != NoKey;
    out.second = out.twoValues ? shown(pair.second) : std::string_view();
    out.spacer = out.twoValues && (out.first.find('/') != out.first.npos || out.second.find('/') != out.second.npos)
                     ? " "
                     : "";
    return true;
}
