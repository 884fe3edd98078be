// Banner text. QD_BUILD_TAG names the platform the build is for.
#include "banner.h"

#include "line_output.h"
#include "product_facts.h"

#ifndef QD_BUILD_TAG
#error "QD_BUILD_TAG must name the build"
#endif

namespace {

// Builds three header lines at compile time and writes them in order, one output line each.
constexpr std::string_view ProductLine =
    QD_PRODUCT_NAME "/" QD_BUILD_TAG ", version " QD_VERSION_TEXT ", compiled at " __DATE__ " " __TIME__;
constexpr std::string_view NoticeLine = QD_COPYRIGHT;
constexpr std::string_view RuleLine =
    "----------------------------------------------------------------------------";
static_assert(RuleLine.size() == 76);

constexpr std::array<std::string_view, 3> Lines = {ProductLine, NoticeLine, RuleLine};

} // namespace

// The array is static and its views point at characters that last as long, so the returned
// reference stays valid for the whole run.
const std::array<std::string_view, 3>& banner_lines() { return Lines; }

void write_banner(LineOutput& out)
{
    for (std::string_view line : Lines)
        out.line({line});
}
