// The hint that the default reading did not show a whole log: how many more
// reports the every-report reading finds in it.
#pragma once

#include <cstdint>

// For a log file whose default decode showed found reports (0 or 1): when
// standard error is a terminal and the every-report reading finds more in
// the log, one line there saying how many and which modes show them.
void hint_more_reports(const char* name, std::uint64_t found);
