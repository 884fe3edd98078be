// The one place where a run's options choose how its reports are read and
// which writer writes them.
#include "report_format.h"

#include "binary_output.h"
#include "console_options.h"

FormatWriter::FormatWriter(const ConsoleOptions& options, ConsoleOutput& out) : out_(out)
{
    const ReportFormatRow& row = format_row(options.format);
    // Alone, -why keeps the default report's form.
    const WriterChoice choice{.every = options.allReports || row.everyReport, .findings = options.why};
    kind_ = options.format;
    reading_ = choice.every ? Reading::EveryReport : Reading::FirstReport;
    if (row.ownLineEnds)
        write_output_as_given();
    if (!row.textLines || !colour_wanted(options.color)) {
        format_ = row.make(out, choice);
        live_ = std::make_unique<LiveWriter>(*format_, out);
        return;
    }
    // The colour's output takes over the prefix, which goes before the colour.
    colourOut_ = std::make_unique<ColourOutput>(out, out.prefix());
    out.set_prefix({});
    format_ = row.make(*colourOut_, choice);
    colour_ = std::make_unique<ColourWriter>(*format_, *colourOut_, options.format == ReportFormat::Calls);
    live_ = std::make_unique<LiveWriter>(*colour_, out);
}

void FormatWriter::show_head()
{
    if (kind_ == ReportFormat::Csv)   // its header stands before the records of every run
        writer().begin_run();
    live_->hand_on();
}

int FormatWriter::decode(DecodeSource& source, std::string_view name)
{
    source.name = name;
    return decode_reports(reading_, source, writer());
}
