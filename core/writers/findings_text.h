// -why in the text report: a text writer that adds a line "Finding
// (weight): ..." for each finding under the rows of every report; and the
// findings as one cell or field for the reports of one line each.
#pragma once

#include "report_findings.h"
#include "text_report.h"

#include <string>

// The lines of findings.
void write_finding_lines(const Findings& findings, LineOutput& out);

// Text is TextReportWriter (the default report) or ReportsTextWriter (every
// report); the findings' lines go after the rows, to the same output.
template <class Text>
class TextWithFindings final : public Text {
public:
    using Text::Text;

    void begin_report(const ReportHead& head) override
    {
        findings_.begin_report();
        Text::begin_report(head);
    }
    void row(const ReportRow& r, const DecodeSlots& slots) override
    {
        findings_.row(slots);
        Text::row(r, slots);
    }
    void end_report(const ReportHead& head) override
    {
        write_finding_lines(findings_.findings(), this->out_);
        Text::end_report(head);
    }

private:
    ReportFindings findings_;
};

// One cell for a line per call: the count of failures and warnings (notes
// are not counted), then the weight and text of the first, heaviest finding
// ("2: failure: termination cause ..."); "0" for none.
std::string findings_cell(const Findings& findings);
// One field for a record per report: every finding, one a line, its weight
// at its head ("warning: ...").
std::string findings_field(const Findings& findings);
