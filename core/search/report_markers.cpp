// Marker forms, by the shared tail search.
#include "report_markers.h"

#include <cstring>

// Tests for a marker at the start of a text and searches for one within it. The two forms differ
// at their fifth character, so at most one fits and the order of the tests does not matter.
std::size_t marker_length(std::string_view text)
{
    for (std::string_view form : {DiagMarker, DiagMarkerNoSpace})
        if (text.starts_with(form))
            return form.size();
    return 0;
}

std::size_t marker_length(const char* zeroTerminated)
{
    // strncmp stops at the terminator, which no form holds.
    for (std::string_view form : {DiagMarker, DiagMarkerNoSpace})
        if (std::strncmp(zeroTerminated, form.data(), form.size()) == 0)
            return form.size();
    return 0;
}

std::size_t first_marker(std::string_view text)
{
    const SearchStop stop = find_forms(text, MarkerForms);
    return stop.found ? stop.at : text.npos;
}

std::size_t find_report_marker(std::string_view text)
{
    // A form with the blank wins even when one without it stands earlier.
    const std::size_t start = find_needle(text, DiagMarker);
    return start != std::string_view::npos ? start : find_needle(text, DiagMarkerNoSpace);
}
