// The findings' lines go after the inner writer's rows and before whatever
// it writes at the end of a report.
#include "findings_text.h"

void write_finding_lines(const Findings& findings)
{
    for (const Finding& f : findings)
        append_line({"Finding: ", f.text_view()});
}

void FindingsTextWriter::begin_report(const ReportHead& head)
{
    findings_.begin_report();
    inner_.begin_report(head);
}

void FindingsTextWriter::message(LinePieces text, std::uint64_t line) { inner_.message(text, line); }

void FindingsTextWriter::row(const ReportRow& row, const DecodeSlots& slots)
{
    findings_.row(slots);
    inner_.row(row, slots);
}

void FindingsTextWriter::end_report(const ReportHead& head)
{
    write_finding_lines(findings_.findings());
    inner_.end_report(head);
}

void FindingsTextWriter::end_run(std::uint64_t reports) { inner_.end_run(reports); }
