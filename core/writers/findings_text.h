// -why in the text report: a writer around another that adds a line
// "Finding (weight): ..." for each finding under the rows of every report;
// and the findings as one cell or field for the reports of one line each.
#pragma once

#include "report_findings.h"
#include "report_writer.h"

#include <string>

class FindingsTextWriter final : public ReportWriter {
public:
    explicit FindingsTextWriter(ReportWriter& inner) : inner_(inner) {}

    // All but the end of a report passes through as it comes.
    RawValues* raw_values() override { return inner_.raw_values(); }
    bool wants_line_numbers() const override { return inner_.wants_line_numbers(); }
    void begin_report(const ReportHead& head) override { findings_.begin_report(); inner_.begin_report(head); }
    void message(LinePieces text, std::uint64_t line) override { inner_.message(text, line); }
    void row(const ReportRow& r, const DecodeSlots& slots) override { findings_.row(slots); inner_.row(r, slots); }
    void end_report(const ReportHead& head) override;
    void end_run(std::uint64_t reports) override { inner_.end_run(reports); }

private:
    ReportWriter& inner_;
    ReportFindings findings_;
};

// The lines of findings, through append_line.
void write_finding_lines(const Findings& findings);

// One cell for a line per call: the count of failures and warnings (notes
// are not counted), then the weight and text of the first, heaviest finding
// ("2: failure: termination cause ..."); "0" for none.
std::string findings_cell(const Findings& findings);
// One field for a record per report: every finding, one a line, its weight
// at its head ("warning: ...").
std::string findings_field(const Findings& findings);
