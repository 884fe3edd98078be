// The row lines of a report: one aligned line per row that received a value.
#pragma once

#include "slots.h"

// Writes the rows in table order and, when no marker line was seen, the
// closing "no recognizable data found!".
void write_report_rows(const DecodeSlots& slots, bool diagSeen);
