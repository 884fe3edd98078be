// The status bar's word, in the default view, on reports that only the
// every-report reading finds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "4 reports: Every Report (F4) shows them", "1 report: ... shows it".
std::string every_report_hint(std::uint64_t reports);

// Whether report (the report box's text) is the default reading's word that
// it found no report, as the line prefix makes it.
bool holds_no_report(std::string_view report);
