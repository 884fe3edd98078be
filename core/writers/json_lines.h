// JSON Lines: one object per report, on one line, through append_line.
#pragma once

#include "call_table.h"
#include "report_findings.h"
#include "report_writer.h"

#include <memory>
#include <string>

class JsonLinesWriter final : public ReportWriter {
public:
    // findings: each object ends with the report's "findings" array (-why).
    // Takes no memory until its first report: a program may keep writers of
    // every format at hand and use one.
    explicit JsonLinesWriter(bool findings = false) : withFindings_(findings) {}

    RawValues* raw_values() override;
    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;
    void end_run(std::uint64_t reports) override;
    // The name of the next input, which the object of an input without any
    // report carries as its "file" (the reports are named by their heads).
    void name_input(std::string_view name) { inputName_ = name; }

private:
    std::string inputName_;
    std::unique_ptr<RawValues> raw_;
    std::string items_;
    std::string messages_;
    bool withFindings_;
    std::unique_ptr<ReportFindings> findings_;
    CallRowBuilder call_;
};
