// The head is passed on as a copy that points at the hint.
#include "year_hint.h"

void YearHintWriter::begin_report(const ReportHead& head)
{
    ReportHead withYear = head;
    withYear.year = &hint_;
    inner().begin_report(withYear);
}

void YearHintWriter::end_report(const ReportHead& head)
{
    ReportHead withYear = head;
    withYear.year = &hint_;
    inner().end_report(withYear);
}
