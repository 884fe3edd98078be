// Each format's writer, made with findings the way that format shows them.
#include "report_formats.h"

#include "call_table.h"
#include "csv_report.h"
#include "findings_text.h"
#include "html_report.h"
#include "json_lines.h"
#include "text_report.h"

// Makes the writers that the rows of ReportFormats point to, and looks those rows up:
// make_report_writer finds a row through format_row, then calls its make. For text, findings and
// every together pick one of four types; the other makers here hand findings to a constructor.
std::unique_ptr<ReportWriter> make_text_writer(LineOutput& out, WriterChoice choice)
{
    if (choice.findings) {
        if (choice.every)
            return std::make_unique<TextWithFindings<ReportsTextWriter>>(out);
        return std::make_unique<TextWithFindings<TextReportWriter>>(out);
    }
    if (choice.every)
        return std::make_unique<ReportsTextWriter>(out);
    return std::make_unique<TextReportWriter>(out);
}

std::unique_ptr<ReportWriter> make_json_writer(LineOutput& out, WriterChoice choice)
{
    // The writer keeps a reference to out, so out must outlive it.
    return std::make_unique<JsonLinesWriter>(out, choice.findings);
}

std::unique_ptr<ReportWriter> make_csv_writer(LineOutput& out, WriterChoice choice)
{
    return std::make_unique<CsvWriter>(out, choice.findings);
}

std::unique_ptr<ReportWriter> make_calls_writer(LineOutput& out, WriterChoice choice)
{
    return std::make_unique<CallTableWriter>(out, choice.findings, choice.severalInputs);
}

std::unique_ptr<ReportWriter> make_html_writer(LineOutput& out, WriterChoice choice)
{
    return std::make_unique<HtmlReportWriter>(out, choice.findings);
}

const ReportFormatRow& format_row(ReportFormat format)
{
    for (const ReportFormatRow& row : ReportFormats)
        if (row.format == format)
            return row;
    // A value without a row gets the first one, Text, so the reference is valid even then; keep
    // Text in front.
    return ReportFormats.front();
}

const ReportFormatRow* format_named(std::string_view name)
{
    // Case and dashes count: "json" finds its row, "JSON" or "-json" gives nullptr.
    for (const ReportFormatRow& row : ReportFormats)
        if (row.name == name)
            return &row;
    return nullptr;
}
