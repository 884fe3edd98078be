// The hint on reports of the every-report reading.
#include "report_hint.h"


std::string every_report_hint(std::uint64_t reports)
{
    return std::to_string(reports) + (reports == 1 ? " report: Every Report (F4) shows it"
                                                   : " reports: Every Report (F4) shows them");
}
