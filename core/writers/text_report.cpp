// Row lines: "label: value" or "label: first/second", labels padded to the
// widest label.
#include "text_report.h"

#include "number_text.h"

namespace {

// Passes each message and row to out_ as it arrives, and writes NoReportFound at the end of an
// input without reports.
constexpr std::string_view Padding = "                                                                ";

} // namespace

void TextReportWriter::message(LinePieces text, std::uint64_t) { out_.line(text); }

void TextReportWriter::row(const ReportRow& r, const DecodeSlots&)
{
    // No label may be longer than label_width(): the unsigned difference would wrap and substr
    // would return all of Padding.
    const std::string_view pad = Padding.substr(0, label_width() - r.label.size());
    if (r.twoValues)
        out_.line({r.label, pad, ": ", r.first, r.spacer, "/", r.spacer, r.second});
    else
        out_.line({r.label, pad, ": ", r.first});
}

void TextReportWriter::end_input(std::uint64_t reports)
{
    if (reports == 0)
        out_.line({NoReportFound});
}
