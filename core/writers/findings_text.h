// -why in the text report: a writer around another that adds a line
// "Finding: ..." for each finding under the rows of every report.
#pragma once

#include "report_findings.h"
#include "report_writer.h"

class FindingsTextWriter final : public ReportWriter {
public:
    explicit FindingsTextWriter(ReportWriter& inner) : inner_(inner) {}

    bool wants_raw() const override { return inner_.wants_raw(); }
    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;
    void end_run(std::uint64_t reports) override;

private:
    ReportWriter& inner_;
    ReportFindings findings_;
};

// The lines of findings, through append_line.
void write_finding_lines(const Findings& findings);
