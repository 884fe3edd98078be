// One HTML file of a run's calls, for a browser opened on it from a file:
// the page's styles and scripts inside it, and each call as a record of
// the data it draws from (the call table's cells, the rates, the report's
// rows and findings). The records are written as the calls pass, so that a
// run holds one call at a time however many there are.
#pragma once

#include "call_table.h"
#include "line_output.h"
#include "report_findings.h"
#include "report_writer.h"

#include <cstdint>
#include <string>
#include <string_view>

// The page's own files, put into the build from web/: the styles, the
// chart and the report's script.
struct HtmlAssets {
    std::string_view style;
    std::string_view chart;
    std::string_view script;
};
const HtmlAssets& html_assets();

class HtmlReportWriter final : public ReportWriter {
public:
    // findings: the calls' findings in the Why column and under each report
    // (-why); the page always shows a report's messages.
    explicit HtmlReportWriter(LineOutput& out, bool findings = false) : out_(out), findings_(findings) {}

    bool wants_line_numbers() const override { return true; }
    void begin_input(std::string_view file) override;
    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;
    void end_input(std::uint64_t reports) override;
    void end_run() override;

private:
    void begin_page();

    LineOutput& out_;
    bool findings_;
    bool begun_ = false;
    std::uint64_t files_ = 0;
    std::string input_;
    CallRowBuilder builder_;
    ReportFindings found_;
    std::string rows_;       // the report's rows, as JSON, until its end
    std::string messages_;
    std::string record_;
};
