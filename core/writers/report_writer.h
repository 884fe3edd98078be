// The seam between the reading pipeline and a report format: the pipeline
// tells a writer what it found, the writer decides how it looks. Adding a
// format is one new writer.
#pragma once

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
};

// For each report the pipeline calls begin_report, message for each of its
// messages in input order, row for each reported row in table order, then
// end_report; at the end of the input, end_run once. Every-report reading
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

    virtual void begin_report(const ReportHead& head) = 0;
    // line is 0 for a message that belongs to no input line.
    virtual void message(LinePieces text, std::uint64_t line) = 0;
    virtual void row(const ReportRow& row, const DecodeSlots& slots) = 0;
    virtual void end_report(const ReportHead& head) = 0;
    // reports is how many reports were written; 0: the input held none.
    virtual void end_run(std::uint64_t reports) = 0;

protected:
    ~ReportWriter() = default;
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
