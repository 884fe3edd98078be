// Colour on a terminal for the text reports and the call table: what shows
// a call that ended abnormally in red, a data rate well below its initial
// rate in yellow.
#pragma once

#include "console_options.h"
#include "call_table.h"
#include "line_output.h"
#include "report_writer.h"

#include <string>
#include <vector>

// Whether this run colours: --color=always, or --color=auto with standard
// output a terminal that takes colour and NO_COLOR not set.
bool colour_wanted(ColorChoice choice);

// An output around another that puts colour around the lines it is told
// to: after the prefix, so that a prefix stays as it is.
class ColourOutput final : public LineOutput {
public:
    // The prefix is this output's; inner's is left empty.
    ColourOutput(LineOutput& inner, std::string_view prefix) : LineOutput(prefix), inner_(inner) {}

    // The lines from now on are put between start and the colour's end
    // (nothing for an empty start); with onlyLine, just the call table's line
    // that begins with onlyLine (also after a File column), whose storage the
    // caller keeps.
    void set_colour(std::string_view start, std::string_view onlyLine = {})
    {
        colour_ = start;
        onlyLine_ = onlyLine;
    }

private:
    void put_line(std::string_view prefix, LinePieces pieces) override;
    void put_bytes(std::string_view bytes) override { inner_.bytes(bytes); }

    LineOutput& inner_;
    std::string_view colour_;
    std::string_view onlyLine_;
    std::vector<std::string_view> line_;
};

// Passes everything to writer, made on out, and marks the lines it writes
// there.
class ColourWriter final : public ForwardingWriter {
public:
    // table: writer is the call table, whose line of a call is marked;
    // otherwise it writes one line per row, and the rows are marked.
    ColourWriter(ReportWriter& writer, ColourOutput& out, bool table);
    ~ColourWriter();
    ColourWriter(const ColourWriter&) = delete;
    ColourWriter& operator=(const ColourWriter&) = delete;

    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;

private:
    ColourOutput& out_;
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
