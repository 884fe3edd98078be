// The summary of a run's calls: one row per group (a file, a line, a day, a
// cause or a finding) with its calls, failures, rates and commonest causes,
// as a table for people (worst first) or one CSV record or JSON object per
// group. It holds a few numbers per call, never a report's text.
#pragma once

#include "call_choice.h"
#include "call_table.h"
#include "line_output.h"
#include "report_findings.h"
#include "report_formats.h"
#include "report_writer.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

struct SummaryGroup {
    std::string name;
    std::uint64_t calls = 0;
    std::uint64_t failed = 0;
    std::uint64_t retrains = 0;                 // requested, over the calls that count them
    std::vector<std::uint32_t> txRates;         // the last rates of the calls that have one
    std::vector<std::uint32_t> rxRates;
    std::array<std::uint64_t, std::size(CauseShortNames)> causes{};   // of the failed calls
    std::array<std::uint64_t, RuleCount> findings{};
    CallTime first;                             // the earliest stamp; !found: none
};

// The median (the lower of the middle two) and the lowest of rates; false
// for none. Sorts rates.
bool rate_median(std::vector<std::uint32_t>& rates, std::uint32_t& median, std::uint32_t& lowest);

// The name of a log's line from its file name: the first group of rule
// (the whole match without a group), else the name up to its first '-',
// '_' or '.'; the directory is left out. A name that rule does not match is
// its own line.
std::string line_name(std::string_view file, const std::regex* rule);

// The words of the summary's text and records, for a reader of the table.
inline constexpr std::string_view SummaryByNames[] = {"file", "line", "day", "cause", "finding"};
inline constexpr std::string_view NoFindingGroup = "none";
inline constexpr std::string_view StandardInputGroup = "-";

class SummaryWriter final : public CallGatheringWriter {
public:
    // form: Text (the table), Csv or Json; findings: the commonest findings
    // too (-why). choice lives as long as the writer.
    SummaryWriter(LineOutput& out, ReportFormat form, const CallChoice& choice, bool findings);

    bool wants_line_numbers() const override { return false; }
    void end_report(const ReportHead& head) override;
    void end_input(std::uint64_t reports) override;
    void end_run() override;

    // The groups in the order they are written.
    std::vector<const SummaryGroup*> ordered() const;

private:
    SummaryGroup& group(std::string_view name);
    void add(SummaryGroup& g, const CallRow& call);
    void write_text(const std::vector<const SummaryGroup*>& groups);
    void write_csv_header();
    // The groups as CSV records or JSON lines.
    void write_records(const std::vector<const SummaryGroup*>& groups, bool json);

    LineOutput& out_;
    ReportFormat form_;
    const CallChoice& choice_;
    bool showFindings_;
    std::unique_ptr<std::regex> lineRule_;
    std::vector<SummaryGroup> groups_;
    std::map<std::string, std::size_t, std::less<>> index_;
    CallSummary total_;
};
