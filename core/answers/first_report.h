// The default reading: the first answer of a stream, up to its OK line, read
// in the chunks that fgets into a 512-byte buffer gives.
#pragma once

#include "decoder.h"
#include "report_writer.h"

// Tells writer of the first report of source. Until the first marker line
// only chunks that hold the marker's rare part are scanned; the others are
// passed over, their lines counted only for a writer that wants line
// numbers. Returns 0; see decode_reports for source's fields.
int decode_first_report(DecodeSource& source, ReportWriter& writer);
