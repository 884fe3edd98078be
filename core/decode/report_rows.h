// The row lines of a report: one aligned line per row that received a value.
#pragma once

#include "slots.h"

#include <string_view>

// One row of a report as both report forms show it.
struct ReportRow {
    std::size_t row = 0;           // index in KeyTable
    std::string_view label;
    std::string_view first;        // "NA" when unset or out of range
    std::string_view second;       // two-value rows only
    bool twoValues = false;
    std::string_view spacer;       // around the '/' of a two-value row
};

// The message of an input without any marker line.
inline constexpr std::string_view NoReportFound = "no recognizable data found!";
// How the message about a record that the log split over two lines ends,
// after "line L1 continues on line L2"; a writer that marks such reports
// knows them by it.
inline constexpr std::string_view SplitRecordMessageEnd = " (split record): read as one";

// The row as reported; false when the row is not reported.
bool report_row(const DecodeSlots& slots, std::size_t row, ReportRow& out);
