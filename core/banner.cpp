// Banner text. QD_BUILD_TAG names the platform the build is for.
#include "banner.h"

#include "line_output.h"

#ifndef QD_BUILD_TAG
#error "QD_BUILD_TAG must name the build"
#endif

namespace {

// Builds the banner's three lines as compile-time constants and hands them out in two ways, as a
// reference to the array or written line by line through append_line.
constexpr std::string_view ProductLine =
    "Qalimo Diagnostics/" QD_BUILD_TAG ", version 1.1.0.1, compiled at " __DATE__ " " __TIME__;
constexpr std::string_view NoticeLine = "Copyright (c) 2026 Qalimo Diagnostics. All rights reserved.";
constexpr std::string_view RuleLine =
    "----------------------------------------------------------------------------";
// Stops the build when an edit changes the rule's length.
static_assert(RuleLine.size() == 76);

constexpr std::array<std::string_view, 3> Lines = {ProductLine, NoticeLine, RuleLine};

} // namespace

const std::array<std::string_view, 3>& banner_lines() { return Lines; }

void write_banner()
{
    for (std::string_view line : Lines)
        append_line({line});
}
