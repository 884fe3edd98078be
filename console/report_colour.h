// Colour on a terminal for the text reports and the call table: what shows
// a call that ended abnormally in red, a data rate well below its initial
// rate in yellow.
#pragma once

#include "console_options.h"
#include "call_table.h"
#include "report_output.h"
#include "report_writer.h"

#include <string>

// Whether this run colours: --color=always, or --color=auto with standard
// output a terminal that takes colour and NO_COLOR not set.
bool colour_wanted(ColorChoice choice);

// Passes everything to writer and colours the lines it writes on out for
// what is marked.
class ColourWriter final : public ForwardingWriter {
public:
    // table: writer is the call table, whose line of a call is marked;
    // otherwise it writes one line per row, and the rows are marked.
    ColourWriter(ReportWriter& writer, ConsoleOutput& out, bool table);
    ~ColourWriter();
    ColourWriter(const ColourWriter&) = delete;
    ColourWriter& operator=(const ColourWriter&) = delete;

    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;

private:
    ConsoleOutput& out_;
    bool table_;
    CallRowBuilder callRow_;   // the call whose table line is marked
    std::string markedLine_;
};

// Terminal colours, as text put around a line.
enum class Mark { None, Abnormal, RateDrop };

// How a row of a report is marked: the termination cause by how the call
// ended, a data rate by how far its last rate fell below its initial one.
Mark row_mark(const ReportRow& row);

// True when last is below three quarters of initial: a call that fell back
// that far was held on a line much worse than the one it began on.
bool well_below(std::string_view last, std::string_view initial);
