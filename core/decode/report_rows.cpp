// Row lines: "label: value" or "label: first/second", labels padded to the
// widest label.
#include "report_rows.h"

#include "line_output.h"

#include <cstring>

namespace {

constexpr std::string_view Padding = "                                                                ";

std::string_view shown(const char* text) { return text ? text : "NA"; }

} // namespace

bool report_row(const DecodeSlots& slots, std::size_t row, ReportRow& out)
{
    const SlotPair& pair = slots.pairs[row];
    if (!pair.first && !pair.second)
        return false;
    const DiagKeyEntry& entry = KeyTable[row];
    out.row = row;
    out.label = entry.label;
    out.first = shown(pair.first);
    out.twoValues = entry.key2 != NoKey;
    out.second = out.twoValues ? shown(pair.second) : std::string_view();
    out.spacer = out.twoValues && (out.first.find('/') != out.first.npos || out.second.find('/') != out.second.npos)
                     ? " "
                     : "";
    return true;
}

void write_report_rows(const DecodeSlots& slots, bool diagSeen)
{
    const std::size_t width = label_width();
    ReportRow r;
    for (std::size_t row = 0; row < KeyRowCount; ++row) {
        if (!report_row(slots, row, r))
            continue;
        const std::string_view pad = Padding.substr(0, width - r.label.size());
        if (r.twoValues)
            append_line({r.label, pad, ": ", r.first, r.spacer, "/", r.spacer, r.second});
        else
            append_line({r.label, pad, ": ", r.first});
    }
    if (!diagSeen)
        append_line({NoReportFound});
}
