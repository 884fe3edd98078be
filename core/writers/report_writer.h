// The seam between the reading pipeline and a report format: the pipeline
// tells a writer what it found, the writer decides how it looks. Adding a
// format is one new writer.
#pragma once

#include "call_year.h"
#include "line_output.h"
#include "report_rows.h"
#include "slots.h"

#include <cstdint>
#include <string_view>

struct ReportHead {
    std::uint64_t number = 0;     // counted from 1
    std::uint64_t line = 0;       // the input line of the report's first marker line
    std::string_view context;     // the text before that marker; empty: none
    bool contextCut = false;      // more stood there than context holds
    bool ok = false;              // the answer was closed by its OK line
    std::string_view file;        // the log's name, where the front-end gave one
    const YearHint* year = nullptr;   // for a stamp without year, where the front-end knows one
};

// For each input the pipeline calls begin_input; for each report of it
// begin_report, message for each of its messages in input order, row for
// each reported row in table order, then end_report; at the end of the
// input end_input. After the last input the front-end calls end_run once. Every-report reading
// holds a report until its answer has ended, so there the head is complete
// at begin_report; the default reading writes its one report as it reads it,
// and only end_report's head says whether its OK was seen.
class ReportWriter {
public:
    // Room for the values as they stood in the input, for a writer that
    // shows them (DecodeSlots::raw in row()); nullptr: not wanted, which
    // spares a copy of every value. The writer owns it.
    virtual RawValues* raw_values() { return nullptr; }
    // Whether the heads and messages need their input lines: counting them
    // costs a look at every byte the default reading could pass over.
    virtual bool wants_line_numbers() const { return true; }

    // Before the first input, where the front-end shows a run as it goes
    // (following a log, asking a modem): what stands before every input (a
    // table's header) comes at once. Without it that comes with the first
    // report.
    virtual void begin_run() {}
    // file: the input's name, empty for standard input and text in memory.
    virtual void begin_input(std::string_view file) { (void)file; }
    virtual void begin_report(const ReportHead& head) = 0;
    // line is 0 for a message that belongs to no input line.
    virtual void message(LinePieces text, std::uint64_t line) = 0;
    virtual void row(const ReportRow& row, const DecodeSlots& slots) = 0;
    virtual void end_report(const ReportHead& head) = 0;
    // reports is how many reports of the input were written; 0: it held none.
    virtual void end_input(std::uint64_t reports) = 0;
    // The end of the whole run, for what stands after every input (a
    // summary); a run of one input ends the same way.
    virtual void end_run() {}

    // Writers are owned through this interface (the table of formats makes
    // them).
    virtual ~ReportWriter() = default;
};

// A writer around another: everything passes through unless overridden, so
// that a wrapper states only what it adds.
class ForwardingWriter : public ReportWriter {
public:
    explicit ForwardingWriter(ReportWriter& inner) : inner_(inner) {}

    RawValues* raw_values() override { return inner_.raw_values(); }
    bool wants_line_numbers() const override { return inner_.wants_line_numbers(); }
    void begin_run() override { inner_.begin_run(); }
    void begin_input(std::string_view file) override { inner_.begin_input(file); }
    void begin_report(const ReportHead& head) override { inner_.begin_report(head); }
    void message(LinePieces text, std::uint64_t line) override { inner_.message(text, line); }
    void row(const ReportRow& row, const DecodeSlots& slots) override { inner_.row(row, slots); }
    void end_report(const ReportHead& head) override { inner_.end_report(head); }
    void end_input(std::uint64_t reports) override { inner_.end_input(reports); }
    void end_run() override { inner_.end_run(); }

protected:
    ReportWriter& inner() const { return inner_; }

private:
    ReportWriter& inner_;
};

// Hands the reported rows of slots to writer, in table order.
inline void write_rows(const DecodeSlots& slots, ReportWriter& writer)
{
    ReportRow r;
    for (std::size_t row = 0; row < KeyRowCount; ++row) {
        const SlotPair& pair = slots.pairs[row];
        if ((pair.first || pair.second) && report_row(slots, row, r))   // most rows of a report are unset
            writer.row(r, slots);
    }
}
