// One line per call: the model of a call as the call views show it, the
// columns with their titles and widths, the summary, and the text table of
// the console. A list view or a web page fills its rows from the same
// CallRow and columns, so every front-end shows the same.
#pragma once

#include "call_time.h"
#include "call_year.h"
#include "key_table.h"
#include "report_findings.h"
#include "report_writer.h"
#include "short_names.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A two-value row as the report shows its values ("NA" for a missing one).
struct CallPair {
    bool present = false;   // false: the report has no such row
    std::string first;
    std::string second;
    std::size_t row = 0;    // the KeyTable row the values came from
};

// A value of a pair as a number in JSON's grammar (item_number of its row),
// empty where the value is none.
std::string_view pair_number(const CallPair& pair, Slot slot);

struct CallRow {
    std::uint64_t report = 0;
    std::uint64_t line = 0;
    std::string file;
    std::string context;     // the text before the first marker, control bytes left out
    bool contextCut = false; // more stood there than context holds
    CallTime time;           // from the context
    YearFrom yearFrom = YearFrom::None;   // where the time's year came from
    bool ok = false;         // the answer was closed by its OK line
    bool splitRecord = false;
    // Codes of the coded rows; nullopt where the report has no such value.
    std::optional<std::uint16_t> setup;
    std::optional<std::uint16_t> txModulation;
    std::optional<std::uint16_t> rxModulation;
    std::optional<std::uint16_t> cause;
    CallPair txRate;     // last/initial
    CallPair rxRate;
    CallPair retrains;   // requested/granted
    CallPair renegs;
};

// How the call ended, from its termination cause; nullopt without one.
std::optional<CallEnd> call_end(const CallRow& call);

// The words of the machine-readable outputs (JSON, CSV) for a call's end and
// notes; the table shows the same facts in its own words.
inline constexpr std::string_view NormalEndWord = "normal";
inline constexpr std::string_view FailedEndWord = "failed";
inline constexpr std::string_view NoOkNote = "no OK";
inline constexpr std::string_view SplitNote = "split";
// "normal", "failed", or empty for a call without a known cause.
std::string_view call_end_word(const CallRow& call);
// The short text of the cause (as the table's Cause column), empty without one.
std::string_view call_cause_text(const CallRow& call);

enum class CallColumn {
    Report, Line, Time, Setup, TxModulation, RxModulation, TxRate, RxRate, Retrains, Renegs, End, Cause, Notes,
};

struct CallColumnFormat {
    CallColumn column;
    std::string_view title;
    std::size_t width;     // the text table pads to it; 0: the last column, not padded
    bool rightAligned;
};

// Widths chosen so that a line fits a 132-column terminal.
inline constexpr std::array<CallColumnFormat, 13> CallColumns = {{
    {CallColumn::Report, "#", 4, true},
    {CallColumn::Line, "Line", 6, true},
    {CallColumn::Time, "Time", 19, false},
    {CallColumn::Setup, "Setup", 11, false},
    {CallColumn::TxModulation, "TX mod", 9, false},
    {CallColumn::RxModulation, "RX mod", 9, false},
    {CallColumn::TxRate, "TX bps L/I", 11, true},
    {CallColumn::RxRate, "RX bps L/I", 11, true},
    {CallColumn::Retrains, "Retr", 5, true},
    {CallColumn::Renegs, "Reneg", 5, true},
    {CallColumn::End, "End", 6, false},
    {CallColumn::Cause, "Cause", 18, false},
    {CallColumn::Notes, "Notes", 0, false},
}};

// The console's table with findings (-calls -why): the columns a reader of
// why a call was slow or ended needs, then the Why cell in the rest of a
// 132-column line (the notes at its head); the full findings are -all -why's.
inline constexpr std::array<CallColumn, 7> WhyTableColumns = {
    CallColumn::Report, CallColumn::Line, CallColumn::Time, CallColumn::TxRate,
    CallColumn::RxRate, CallColumn::End,  CallColumn::Cause,
};
inline constexpr std::size_t TableWidth = 132;

// What a missing value shows, as in the text report.
inline constexpr std::string_view MissingValue = "NA";
inline constexpr std::string_view NormalEnd = "normal";
inline constexpr std::string_view AbnormalEnd = "FAILED";

// Room for the text of any cell.
struct CallCellText {
    char text[96];
};

// The text of one cell, valid while call and room are.
std::string_view call_cell(const CallRow& call, CallColumn column, CallCellText& room);

// Counts calls by how they ended and by cause, for the line under a table.
class CallSummary {
public:
    void add(const CallRow& call);
    std::uint64_t calls() const { return calls_; }
    std::uint64_t abnormal() const { return abnormal_; }
    // "4 calls: 2 FAILED (carrier lost 1, training failed 1), 0 normal, 2
    // without cause; 1 without OK, 1 split record", the last part only for
    // counts that are not 0.
    std::string text() const;

private:
    std::uint64_t calls_ = 0;
    std::uint64_t normal_ = 0;
    std::uint64_t abnormal_ = 0;
    std::uint64_t noOk_ = 0;
    std::uint64_t split_ = 0;
    std::array<std::uint64_t, std::size(CauseShortNames)> byCause_{};
};

// Gathers the CallRow of a report from what a writer is told about it; a
// list view or a web page fills its rows with it as the table does.
class CallRowBuilder {
public:
    void begin(const ReportHead& head);
    void message(LinePieces text);
    void row(const ReportRow& row);
    // The finished row; the head is complete here in every reading.
    const CallRow& end(const ReportHead& head);

private:
    CallRow call_;
};

// What every writer of calls gathers as a report passes: the report's call
// and, when asked, its findings, and the name of the input being read. The
// call table, the summary, CSV and JSON Lines build on it and keep what else
// they need of a report themselves.
class CallGatheringWriter : public ReportWriter {
public:
    void begin_input(std::string_view file) override { inputName_ = file; }
    void begin_report(const ReportHead& head) override
    {
        call_.begin(head);
        // No memory for findings until a first report: a program may keep
        // writers of every format at hand and use one.
        if (wantFindings_ && !findings_)
            findings_ = std::make_unique<ReportFindings>();
        if (findings_)
            findings_->begin_report();
    }
    void message(LinePieces text, std::uint64_t) override { call_.message(text); }
    void row(const ReportRow& row, const DecodeSlots& slots) override
    {
        if (findings_)
            findings_->row(slots);
        call_.row(row);
    }

protected:
    explicit CallGatheringWriter(bool findings) : wantFindings_(findings) {}

    // The file a call came from: its head's, else the input's ("" for none).
    std::string_view file_of(const CallRow& call) const
    {
        return call.file.empty() ? std::string_view(inputName_) : std::string_view(call.file);
    }
    bool findings_asked() const { return wantFindings_; }
    // The report's findings; none where they were not asked for.
    const Findings* findings() const { return findings_ ? &findings_->findings() : nullptr; }

    CallRowBuilder call_;
    std::string inputName_;

private:
    bool wantFindings_;
    std::unique_ptr<ReportFindings> findings_;
};

// The title and width of the File column; a longer name keeps its end.
inline constexpr std::string_view CallFileTitle = "File";
inline constexpr std::size_t CallFileWidth = 16;

// The console's table: a header line, one aligned line per call, and after
// the last input the summary. The calls of an input with a name stand under
// a line with that name; an input without calls says so.
//
//     CallTableWriter table(out);
//     decode each input into table (its begin_input names it);
//     table.end_run();
class CallTableWriter final : public CallGatheringWriter {
public:
    // findings: a last column "Why" with the count of each call's findings
    // and its first one (-why).
    // fileColumn: the calls of several inputs, each line naming its file
    // in a first column, instead of a line with the name above them.
    explicit CallTableWriter(LineOutput& out, bool findings = false, bool fileColumn = false)
        : CallGatheringWriter(findings), out_(out), fileColumn_(fileColumn)
    {
    }

    // The header at once, for a run that shows its calls as they come.
    void begin_run() override { write_header(); }
    void end_report(const ReportHead& head) override;
    void end_input(std::uint64_t reports) override;

    // Writes the summary of every call of every input, when there was one;
    // when there were reports and none was passed on (a filter), the header
    // and "0 calls".
    void end_run() override;

private:
    void write_line(std::string_view text) { out_.line({text}); }
    void write_header();
    // Where the table's own columns begin on a line.
    std::size_t columns_at() const { return fileColumn_ ? CallFileWidth + 1 : 0; }

    LineOutput& out_;
    std::string line_;
    bool headerWritten_ = false;
    bool headingWritten_ = false;   // the current input's name line
    CallSummary summary_;
    bool fileColumn_;
    bool reportsRead_ = false;
};


// The header line and the line of one call, as the table writes them.
std::string call_table_header();
std::string call_table_line(const CallRow& call);
// What the line of a call begins with in either table: its number, line and
// time, which tell it from every other line of the table.
std::string call_table_key(const CallRow& call);
// Whether line is the table's line of the call whose key is key: it begins
// with the key, or does after a File column.
bool is_call_table_line(std::string_view line, std::string_view key);
