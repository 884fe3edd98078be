// The status bar's word, in the default view, on reports that only the
// every-report reading finds.
#pragma once

#include <cstdint>
#include <string>

// "4 reports: Every Report (F4) shows them", "1 report: ... shows it".
std::string every_report_hint(std::uint64_t reports);
