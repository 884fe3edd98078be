// Every report of a log as text: a header before each, the count after. Its
// own file, as it is the only text writer that needs the heap: a name with
// control bytes is shown with '?' in their place.
#include "text_report.h"

#include "file_names.h"
#include "number_text.h"

#include <string>

void ReportsTextWriter::begin_report(const ReportHead& head)
{
    std::string shown;
    std::string_view file = head.file;
    if (has_control(file)) {
        append_shown_name(shown, file);
        file = shown;
    }
    NumberRoom number, line;
    const bool context = !head.context.empty() || head.contextCut;
    out_.line({"Report ", number_text(head.number, number), " at line ", number_text(head.line, line),
               file.empty() ? "" : " of ", file, head.ok ? "" : " (no OK)", context ? ": " : "",
               head.contextCut ? "..." : "", head.context});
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
