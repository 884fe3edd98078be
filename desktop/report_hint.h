// The status bar's word, in the default view, on reports that only the
// every-report reading finds.
#pragma once

#include <cstdint>
#include <string>

// shown is how many reports the default view shows (0 or 1), reports how
// many the every-report reading finds: "4 reports: Every Report (F4) shows
// them", "1 report: ... shows it", "1 of 15 reports: ... shows them all";
// empty where the view shows them all.
std::string every_report_hint(std::uint64_t shown, std::uint64_t reports);
