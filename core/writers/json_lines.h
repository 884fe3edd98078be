// JSON Lines: one object per report, on one line of the writer's output.
#pragma once

#include "call_table.h"
#include "report_findings.h"
#include "report_writer.h"

#include <memory>
#include <string>

class JsonLinesWriter final : public CallGatheringWriter {
public:
    // findings: each object ends with the report's "findings" array (-why).
    // Takes no memory until its first report: a program may keep writers of
    // every format at hand and use one.
    explicit JsonLinesWriter(LineOutput& out, bool findings = false) : CallGatheringWriter(findings), out_(out) {}

    RawValues* raw_values() override;
    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;
    void end_input(std::uint64_t reports) override;

private:
    LineOutput& out_;
    std::string object_;   // one object's text, its room taken once
    std::unique_ptr<RawValues> raw_;
    std::string items_;
    std::string messages_;
};
