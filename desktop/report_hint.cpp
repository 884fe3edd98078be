// The hint on reports of the every-report reading.
#include "report_hint.h"

#include "line_output.h"
#include "report_rows.h"

// Only 1 takes the singular; 0 would read "0 reports: ... them".
std::string every_report_hint(std::uint64_t reports)
{
    return std::to_string(reports) + (reports == 1 ? " report: Every Report (F4) shows it"
                                                   : " reports: Every Report (F4) shows them");
}

bool holds_no_report(std::string_view report)
{
    const std::string_view prefix = line_prefix();
    // The size test makes this an exact match, leaving no room between or after the pieces. The
    // prefix test comes before substr, which needs a start within the text.
    return report.size() == prefix.size() + NoReportFound.size() + 2 && report.starts_with(prefix) &&
           report.substr(prefix.size()).starts_with(NoReportFound) && report.ends_with("\r\n");
}
