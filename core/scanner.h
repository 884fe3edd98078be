// The scanner that every input mode shares: it cuts a chunk of text into
// lines, passes over time stamps, finds marker lines and decodes their pairs.
#pragma once

#include "slots.h"

#include <string_view>

inline constexpr std::string_view DiagMarker = "DIAG <2A4D3263 ";
inline constexpr std::string_view DiagMarkerNoSpace = "DIAG<2A4D3263 ";

struct ScanState {
    DecodeSlots slots;
    bool diagSeen = false;   // a line began with a marker
};

// Scans one zero-terminated chunk in place. Returns true when it met the
// closing "OK" line, which ends the decode.
bool scan_chunk(ScanState& state, char* chunk);

// Where the first DiagMarker in text begins, else the first
// DiagMarkerNoSpace, else npos.
std::size_t find_report_marker(std::string_view text);
