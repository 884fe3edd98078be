// Row lines: "label: value" or "label: first/second", labels padded to the
// widest label; with every report, a header before each and the count after.
#include "text_report.h"

#include "number_text.h"

namespace {

constexpr std::string_view Padding = "                                                                ";

} // namespace

void ReportsTextWriter::begin_report(const ReportHead& head)
{
    NumberRoom number, line;
    const bool context = !head.context.empty() || head.contextCut;
    out_.line({"Report ", number_text(head.number, number), " at line ", number_text(head.line, line),
                 head.file.empty() ? "" : " of ", head.file, head.ok ? "" : " (no OK)", context ? ": " : "", head.contextCut ? "..." : "", head.context});
}

void TextReportWriter::message(LinePieces text, std::uint64_t) { out_.line(text); }

void TextReportWriter::row(const ReportRow& r, const DecodeSlots&)
{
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

void ReportsTextWriter::end_input(std::uint64_t reports)
{
    if (reports == 0) {
        TextReportWriter::end_input(reports);
        return;
    }
    NumberRoom n;
    out_.line({number_text(reports, n), reports == 1 ? " report found" : " reports found"});
}
