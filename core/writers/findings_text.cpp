// The findings' lines go after the inner writer's rows and before whatever
// it writes at the end of a report.
#include "findings_text.h"

void write_finding_lines(const Findings& findings)
{
    for (const Finding& f : findings)
        append_line({"Finding: ", f.text_view()});
}

void FindingsTextWriter::end_report(const ReportHead& head)
{
    write_finding_lines(findings_.findings());
    inner_.end_report(head);
}
