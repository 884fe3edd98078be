// The default reading: the first answer of a stream, up to its OK line, read
// in the chunks that fgets into a 512-byte buffer gives.
#pragma once

#include "decoder.h"
#include "report_writer.h"
#include "scanner.h"
#include "stream_chunks.h"

#include <span>

// The reading's working storage, some kilobytes: the caller's, so that a
// program without a heap keeps it where it likes and two decodes never
// share one.
struct FirstReportRoom {
    ScanState state;
    StreamChunks chunks;
    char chunk[ChunkSize];
    char original[ChunkSize];   // a chunk as it stood, for line numbers and the time stamp
    std::span<char> block;      // where the reads of a stream read ahead go
};

// Tells writer of the first report of source, in room. Until the first marker line
// only chunks that hold the marker's rare part are scanned; the others are
// passed over, their lines counted only for a writer that wants line
// numbers. Returns 0; see decode_reports for source's fields.
int decode_first_report(DecodeSource& source, ReportWriter& writer, FirstReportRoom& room);
