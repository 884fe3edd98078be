// Feeding a report writer by hand: each report's pairs decoded by the
// scanner, its head and messages as the test gives them.
#pragma once

#include "report_writer.h"

#include <functional>
#include <string>
#include <vector>

struct DrivenReport {
    ReportHead head;
    std::string pairs;                  // the pairs of one marker line
    std::vector<std::string> messages;
};

// Calls begin_report, message, row for each reported row, end_report for
// each report, then end_run with their number.
void drive_writer(ReportWriter& writer, const std::vector<DrivenReport>& reports);

// The lines that write() writes through append_line, each followed by "\n".
std::string written_lines(const std::function<void()>& write);

// The lines that writer writes during drive_writer.
std::string driven_lines(ReportWriter& writer, const std::vector<DrivenReport>& reports);
