// Every diagnostics answer of a log, one report after another, read by the
// rules for the logs that terminal and fax programs write.
#pragma once

#include "decoder.h"

// Reads source.stream to its end. For each answer it writes a header line
// "Report N at line L", with the text that stood before the answer's first
// marker and "(no OK)" when the answer was never closed, then that answer's
// messages and rows as a decode of the answer alone gives them. Last comes
// the number of reports, or "no recognizable data found!". Returns 0; a
// failed read leaves its errno in source.readError.
int decode_all_reports(DecodeSource& source);
