// JSON Lines: one object per report, on one line, through append_line.
#pragma once

#include "report_writer.h"

#include <string>

class JsonLinesWriter final : public ReportWriter {
public:
    bool wants_raw() const override { return true; }
    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;
    void end_run(std::uint64_t reports) override;

private:
    std::string items_;
    std::string messages_;
};
