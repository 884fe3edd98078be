// The writer of a run in the modes beyond the default decode: the format's
// own from the core's table, coloured where the run asks for it.
#pragma once

#include "call_sort.h"
#include "decoder.h"
#include "live_writer.h"
#include "report_colour.h"
#include "report_formats.h"
#include "report_output.h"
#include "reports.h"
#include "year_hint.h"

#include <memory>

struct ConsoleOptions;

// The row whose lines the run writes: the format's, or for a summary in
// CSV or JSON that form's (no prefix, no colour).
const ReportFormatRow& output_row(const ConsoleOptions& options);

// Lives for the whole run: a CSV header or a call table's columns are
// written once, whatever the number of inputs.
class FormatWriter {
public:
    FormatWriter(const ConsoleOptions& options, ConsoleOutput& out);

    // Decodes source, named name for the heads of its reports ("" for none);
    // fileTime: when the file last changed (year 0: not known).
    int decode(DecodeSource& source, std::string_view name, const LocalTime& fileTime = {});
    // After the last input: what the format writes once for the whole run
    // (the call table's summary).
    void finish() { writer().end_run(); }
    // Before the first input of a run that shows its reports as they come:
    // what stands before every input, the call table's header included.
    void begin_live() { writer().begin_run(); }
    // Before a read that may wait: the banner, and what the format writes
    // for every input (a CSV header) go out. The call table's header waits
    // for its first call, as a log without one says so alone.
    void show_head();

    Reading reading() const { return reading_; }
    // Where the run's own lines (the banner) go, with the prefix.
    LineOutput& lines() { return colourOut_ ? static_cast<LineOutput&>(*colourOut_) : out_; }

    // The run's writer, for a front-end that drives the decodes itself.
    ReportWriter& writer() { return *live_; }

private:
    ReportWriter& writer_inside()
    {
        if (filter_)
            return *filter_;
        if (sort_)
            return *sort_;
        return colour_ ? static_cast<ReportWriter&>(*colour_) : *format_;
    }

    ConsoleOutput& out_;
    std::unique_ptr<HoldingOutput> hold_;       // where the run sorts its calls
    std::unique_ptr<ColourOutput> colourOut_;   // made first, as the writer writes on it
    std::unique_ptr<ReportWriter> format_;
    std::unique_ptr<ColourWriter> colour_;
    std::unique_ptr<ReportWriter> sort_;        // around the format and its colour
    std::unique_ptr<ReportWriter> filter_;      // around the others, where the run filters
    std::unique_ptr<YearHintWriter> year_;      // around everything: each input's year
    std::unique_ptr<LiveWriter> live_;          // around everything: each report out as it ends
    unsigned yearOption_ = 0;
    Reading reading_;
    ReportFormat kind_;
};
