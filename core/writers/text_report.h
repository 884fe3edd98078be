// The plain-text report: the rows under their labels, on the writer's output.
#pragma once

#include "report_writer.h"

// The report alone, as the default decode has always written it.
class TextReportWriter : public ReportWriter {
public:
    explicit TextReportWriter(LineOutput& out) : out_(out) {}

    bool wants_line_numbers() const override { return false; }
    void begin_report(const ReportHead&) override {}
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead&) override {}
    void end_input(std::uint64_t reports) override;

protected:
    LineOutput& out_;
};

// Every report of a log: a header line before each, the count at the end.
class ReportsTextWriter : public TextReportWriter {
public:
    using TextReportWriter::TextReportWriter;
    bool wants_line_numbers() const override { return true; }
    void begin_report(const ReportHead& head) override;
    void end_input(std::uint64_t reports) override;
};
