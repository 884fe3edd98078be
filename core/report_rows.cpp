// Row lines: "label: value" or "label: first/second", labels padded to the
// widest label.
#include "report_rows.h"

#include "line_output.h"

#include <cstring>

namespace {

// Bounds the alignment: substr stops at its end, so a label that needs more blanks than this gets
// too few.
constexpr std::string_view Padding = "                                                                ";

std::string_view shown(const char* text) { return text ? text : "NA"; }

} // namespace

void write_report_rows(const DecodeSlots& slots, bool diagSeen)
{
    const std::size_t width = label_width();
    for (std::size_t row = 0; row < KeyRowCount; ++row) {
        const SlotPair& pair = slots.pairs[row];
        // One value is enough for a row; in a two-key row "12" without a second value gives
        // "12/NA".
        if (!pair.first && !pair.second)
            continue;
        const DiagKeyEntry& entry = KeyTable[row];
        const std::string_view label = entry.label;
        // Needs width >= label.size(): the unsigned difference would otherwise wrap and give all
        // of Padding. Width 10 and a 4-character label give 6 blanks.
        const std::string_view pad = Padding.substr(0, width - label.size());
        if (entry.key2 == NoKey) {
            append_line({label, pad, ": ", shown(pair.first)});
        } else {
            const std::string_view first = shown(pair.first);
            const std::string_view second = shown(pair.second);
            // Blanks keep the separator apart from slashes within a value: "1/2" and "3" become
            // "1/2 / 3".
            const std::string_view spacer =
                first.find('/') != first.npos || second.find('/') != second.npos ? " " : "";
            append_line({label, pad, ": ", first, spacer, "/", spacer, second});
        }
    }
    if (!diagSeen)
        append_line({"no recognizable data found!"});
}
