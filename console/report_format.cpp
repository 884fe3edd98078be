// The one place where a run's options choose how its reports are read and
// which writer writes them.
#include "report_format.h"

#include "binary_output.h"
#include "call_filter.h"
#include "console_options.h"

const ReportFormatRow& output_row(const ConsoleOptions& options)
{
    const bool form = options.format == ReportFormat::Summary && options.summaryForm != ReportFormat::Text;
    return format_row(form ? options.summaryForm : options.format);
}

FormatWriter::FormatWriter(const ConsoleOptions& options, ConsoleOutput& out) : out_(out)
{
    const ReportFormatRow& row = format_row(options.format);
    const ReportFormatRow& lines = output_row(options);
    // Alone, -why keeps the default report's form.
    const WriterChoice choice{.every = options.allReports || row.everyReport,
                              .findings = options.why,
                              .form = options.summaryForm,
                              .calls = &options.calls};
    reading_ = choice.every ? Reading::EveryReport : Reading::FirstReport;
    if (lines.ownLineEnds)
        write_output_as_given();
    // The summary's table is written at the end, with nothing to mark.
    if (!lines.textLines || options.format == ReportFormat::Summary || !colour_wanted(options.color)) {
        format_ = row.make(out, choice);
    } else {
        // The colour's output takes over the prefix, which goes before the colour.
        colourOut_ = std::make_unique<ColourOutput>(out, out.prefix());
        out.set_prefix({});
        format_ = row.make(*colourOut_, choice);
        colour_ = std::make_unique<ColourWriter>(*format_, *colourOut_, options.format == ReportFormat::Calls);
    }
    if (options.calls.filter.active())
        filter_ = std::make_unique<CallFilterWriter>(writer(), options.calls.filter, options.calls.year);
}

int FormatWriter::decode(DecodeSource& source, std::string_view name)
{
    source.name = name;
    return decode_reports(reading_, source, writer());
}
