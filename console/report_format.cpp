// The one place where a run's options choose how its reports are read and
// which writer writes them.
#include "report_format.h"

#include "binary_output.h"
#include "call_table.h"
#include "console_options.h"
#include "csv_report.h"
#include "every_report.h"
#include "findings_text.h"
#include "first_report.h"
#include "json_lines.h"
#include "report_colour.h"
#include "text_report.h"

#include <cstdio>

namespace {

// Gives every report's head the name of the log it came from, for the
// writers that show it; the readings know only bytes.
class NamedFileWriter final : public ReportWriter {
public:
    NamedFileWriter(ReportWriter& writer, const char* file) : writer_(writer), file_(file ? file : "") {}

    RawValues* raw_values() override { return writer_.raw_values(); }
    bool wants_line_numbers() const override { return writer_.wants_line_numbers(); }
    void begin_report(const ReportHead& head) override { writer_.begin_report(named(head)); }
    void message(LinePieces text, std::uint64_t line) override { writer_.message(text, line); }
    void row(const ReportRow& row, const DecodeSlots& slots) override { writer_.row(row, slots); }
    void end_report(const ReportHead& head) override { writer_.end_report(named(head)); }
    void end_run(std::uint64_t reports) override { writer_.end_run(reports); }

private:
    ReportHead named(ReportHead head) const
    {
        head.file = file_;
        return head;
    }

    ReportWriter& writer_;
    std::string_view file_;
};

// The writers live for the whole run: a CSV header or a call table's
// columns are written once, whatever the number of files.
void write_bytes(std::string_view bytes)
{
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Made at their first use, so that a run without them (the default decode)
// takes no memory for them.
struct Writers {
    ReportsTextWriter text;
    JsonLinesWriter json;
    // -why: the findings under each text report, in each JSON object. Alone,
    // -why keeps the default report's form.
    TextReportWriter firstText;
    FindingsTextWriter textFindings{text};
    FindingsTextWriter firstTextFindings{firstText};
    JsonLinesWriter jsonFindings{true};
    CallTableWriter callTable;
    CsvWriter csv{write_bytes};
    CallTableWriter callFindings{true};
    CsvWriter csvFindings{write_bytes, true};
};

Writers& writers()
{
    static Writers made;
    return made;
}

bool csvStarted = false;

} // namespace

int decode_in_format(const ConsoleOptions& options, DecodeSource& source, const char* file)
{
    Writers& w = writers();
    ReportWriter* writer = &w.text;
    bool everyReport = options.allReports;
    switch (options.format) {
    case ReportFormat::Text:
        if (options.why)
            writer = everyReport ? &w.textFindings : &w.firstTextFindings;
        else
            writer = &w.text;
        break;
    case ReportFormat::Json: {
        JsonLinesWriter& json = options.why ? w.jsonFindings : w.json;
        json.name_input(file ? file : "");
        writer = &json;
        break;
    }
    case ReportFormat::Csv:
        if (!csvStarted)
            write_output_as_given();
        csvStarted = true;
        writer = options.why ? &w.csvFindings : &w.csv;
        everyReport = true;
        break;
    case ReportFormat::Calls: {
        CallTableWriter& table = options.why ? w.callFindings : w.callTable;
        table.name_input(file ? file : "");
        writer = &table;
        everyReport = true;
        break;
    }
    }
    NamedFileWriter named(*writer, file);
    const bool coloured = (options.format == ReportFormat::Text || options.format == ReportFormat::Calls)
                          && colour_wanted(options.color);
    if (coloured) {
        ColourWriter colour(named, options.format == ReportFormat::Calls);
        return everyReport ? decode_every_report(source, colour) : decode_first_report(source, colour);
    }
    return everyReport ? decode_every_report(source, named) : decode_first_report(source, named);
}

void finish_format(const ConsoleOptions& options)
{
    if (options.format == ReportFormat::Calls)
        (options.why ? writers().callFindings : writers().callTable).finish();
}
