// The report formats a user can choose, one row each: every front-end that
// offers a choice (the console's options and help, the web page, the
// automation object, the Python module) takes it from here. Adding a format
// is one writer and one row.
#pragma once

#include "line_output.h"
#include "report_writer.h"

#include <array>
#include <memory>
#include <string_view>

enum class ReportFormat { Text, Json, Csv, Calls, Summary, Html };

struct CallChoice;

// What a run asks of its writer.
struct WriterChoice {
    bool every = false;      // every report of a log, not only the first
    bool findings = false;   // each report's findings (-why)
    bool severalInputs = false;   // a run of several inputs: the call table names each call's file
    // For the summary: the form it is written in (Text, Csv or Json) and
    // how it groups; nullptr: by file.
    ReportFormat form = ReportFormat::Text;
    const CallChoice* calls = nullptr;
};

using MakeWriter = std::unique_ptr<ReportWriter> (*)(LineOutput& out, WriterChoice choice);

struct ReportFormatRow {
    ReportFormat format;
    std::string_view name;   // also the option word: -json, --json; the text has none
    std::string_view help;   // what the option does, for a help line
    bool everyReport;        // always every report, a line or record each, whatever -all says
    bool textLines;          // lines for people: the prefix and colour apply
    bool ownLineEnds;        // the text carries its own line ends, to be written as they are
    MakeWriter make;         // the format's writer on out, with findings where asked
};

std::unique_ptr<ReportWriter> make_text_writer(LineOutput& out, WriterChoice choice);
std::unique_ptr<ReportWriter> make_json_writer(LineOutput& out, WriterChoice choice);
std::unique_ptr<ReportWriter> make_csv_writer(LineOutput& out, WriterChoice choice);
std::unique_ptr<ReportWriter> make_calls_writer(LineOutput& out, WriterChoice choice);
std::unique_ptr<ReportWriter> make_summary_writer(LineOutput& out, WriterChoice choice);
std::unique_ptr<ReportWriter> make_html_writer(LineOutput& out, WriterChoice choice);

inline constexpr std::array<ReportFormatRow, 6> ReportFormats = {{
    {ReportFormat::Text, "text", "", false, true, false, make_text_writer},
    {ReportFormat::Json, "json", "JSON Lines: one object per report, no banner", false, false, false,
     make_json_writer},
    {ReportFormat::Csv, "csv", "CSV: a header row, then one row per report of each log", true, false, true,
     make_csv_writer},
    {ReportFormat::Calls, "calls", "a table: one line per report of each log, then a summary", true, true, false,
     make_calls_writer},
    {ReportFormat::Summary, "summary", "one line per file of calls (--by), worst first",
     true, true, false, make_summary_writer},
    {ReportFormat::Html, "html", "one HTML file of the calls: table, summary, charts, reports", true, false, true,
     make_html_writer},
}};

const ReportFormatRow& format_row(ReportFormat format);
// The row of a format's name, compared as given; nullptr for none.
const ReportFormatRow* format_named(std::string_view name);

// The writer of format on out; the reading it needs: every report where the
// format or the choice asks for it.
inline std::unique_ptr<ReportWriter> make_report_writer(ReportFormat format, LineOutput& out, WriterChoice choice)
{
    const ReportFormatRow& row = format_row(format);
    choice.every = choice.every || row.everyReport;
    return row.make(out, choice);
}
