// Every diagnostics answer of a log, one report after another, read by the
// rules for the logs that terminal and fax programs write.
#pragma once

#include "decoder.h"
#include "report_writer.h"

// Reads source to its end and tells writer of each answer once it has ended:
// its head (the line and the text before its first marker, whether it was
// closed by OK), its messages and rows as a decode of the answer alone gives
// them; then the number of reports. Returns 0; a failed read leaves its
// errno in source.readError.
int decode_every_report(DecodeSource& source, ReportWriter& writer);

// The same as the text report that qd -all writes, on out.
int decode_all_reports(DecodeSource& source, LineOutput& out);
