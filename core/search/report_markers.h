// The marker that begins every line of a diagnostics answer, in its two
// forms, and where a report begins: the one place that the readings, the
// scanner and the threads' search of a large file take them from.
#pragma once

#include "marker_search.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

inline constexpr std::string_view DiagMarker = "DIAG <2A4D3263 ";
inline constexpr std::string_view DiagMarkerNoSpace = "DIAG<2A4D3263 ";

// Both forms, searched for by the rare tail they share.
inline constexpr NeedleForms MarkerForms(DiagMarker, DiagMarkerNoSpace);
// Both forms hold this rare part, '<' and the digits after it: text without
// it holds no marker.
inline constexpr std::string_view MarkerCore = "<2A4D3263";
static_assert(DiagMarker.find(MarkerCore) != DiagMarker.npos && DiagMarkerNoSpace.find(MarkerCore) != DiagMarkerNoSpace.npos);
// What a stretch of text must see beyond its last possible marker start.
inline constexpr std::size_t MarkerReach = std::max(DiagMarker.size(), DiagMarkerNoSpace.size()) - 1;

// The length of the marker that text begins with; 0 when it begins with
// none. A zero-terminated text may be shorter than a marker.
std::size_t marker_length(std::string_view text);
std::size_t marker_length(const char* zeroTerminated);

// Where the first marker of either form begins in text, npos for none.
std::size_t first_marker(std::string_view text);

// The default reading's rule for a text taken whole: the first marker with
// its blank, else the first without it; npos for none.
std::size_t find_report_marker(std::string_view text);
