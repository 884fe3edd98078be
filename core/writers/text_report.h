// The plain-text report: the rows under their labels, through append_line.
#pragma once

#include "report_writer.h"

class TextReportWriter final : public ReportWriter {
public:
    // EveryReport: a header line before each report and the count of
    // reports at the end. FirstReport: the report alone, as the default
    // decode has always written it.
    explicit TextReportWriter(bool everyReport) : everyReport_(everyReport) {}

    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;
    void end_run(std::uint64_t reports) override;

private:
    bool everyReport_;
};
