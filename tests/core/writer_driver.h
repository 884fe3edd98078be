// Feeding a report writer by hand: each report's pairs decoded by the
// scanner, its head and messages as the test gives them.
#pragma once

#include "report_writer.h"
#include "string_output.h"

#include <string>
#include <string_view>
#include <vector>

struct DrivenReport {
    ReportHead head;
    std::string pairs;                  // the pairs of one marker line
    std::vector<std::string> messages;
};

// Calls begin_input with file; begin_report, message, row for each reported
// row, end_report for each report; then end_input with their number.
void drive_writer(ReportWriter& writer, const std::vector<DrivenReport>& reports, std::string_view file = {});

// The lines that writer, made on out, writes during drive_writer; out is
// emptied.
std::string driven_lines(ReportWriter& writer, StringOutput& out, const std::vector<DrivenReport>& reports,
                         std::string_view file = {});
