// The scanner that every input mode shares: it cuts a chunk of text into
// lines, passes over time stamps, finds marker lines and decodes their pairs.
#pragma once

#include "line_output.h"
#include "report_markers.h"
#include "slots.h"

#include <string_view>

// Where the scanner's messages go: to the reading that runs it, which knows
// the input line and hands them on to its report writer.
class ScanMessages {
public:
    virtual void message(LinePieces text) = 0;

protected:
    ~ScanMessages() = default;
};

struct ScanState {
    DecodeSlots slots;
    bool diagSeen = false;   // a line began with a marker
    // Where the line of the first marker began (at its time stamp, if any),
    // within the chunk that was being scanned when diagSeen became true.
    const char* firstMarkerLine = nullptr;
    const char* currentLine = nullptr;   // where the line being scanned began, within its chunk
    ScanMessages* messages = nullptr;   // set by the reading before the first scan
};

// Scans one zero-terminated chunk in place. Returns true when it met the
// closing "OK" line, which ends the decode.
bool scan_chunk(ScanState& state, char* chunk);

// How the last line of a chunk stood when the chunk ended without a line end
// or '>', for a caller that hands one long line over in several pieces.
enum class LineTail {
    Closed,        // the chunk's last line was ended
    Pairs,         // inside the pairs of a marker line
    DroppedPairs,  // inside a marker line whose rest is dropped after a format error
    OtherLine,     // inside a line that is not a marker line
};

struct PieceScan {
    bool okSeen = false;
    LineTail tail = LineTail::Closed;
    // Start of the chunk's last marker line, which the caller keeps as the
    // text quoted by format errors in the pieces that continue it; after the
    // scan it runs to the end of that line's first token.
    const char* lastMarkerLine = nullptr;
};

// scan_chunk for one piece of a line. continued is how the previous piece of
// the same line ended; with LineTail::Pairs, markerLine is the kept start of
// that marker line.
PieceScan scan_piece(ScanState& state, char* piece, LineTail continued, const char* markerLine);

// Length of the log time stamp at the start of text, 0 when there is none.
std::size_t timestamp_length(const char* text);
