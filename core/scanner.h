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

// The first DiagMarker in text, else the first DiagMarkerNoSpace, else nullptr.
const char* find_report_marker(const char* text);
