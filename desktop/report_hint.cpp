// The hint on reports of the every-report reading.
#include "report_hint.h"

#include "resource_ids.h"
#include "resource_text.h"

// Joins counts with string table pieces: 1 of 15 puts both numbers in the text, while 0 of 1 gives
// one number and the singular wording.
std::string every_report_hint(std::uint64_t shown, std::uint64_t reports)
{
    if (reports <= shown)
        return {};
    if (shown != 0)
        return std::to_string(shown) + ResourceText(IDS_HINT_SHOWN_OF).c_str() + std::to_string(reports) +
               ResourceText(IDS_HINT_ALL_REPORTS).c_str();
    return std::to_string(reports) + ResourceText(reports == 1 ? IDS_HINT_ONE_REPORT : IDS_HINT_REPORTS).c_str();
}
