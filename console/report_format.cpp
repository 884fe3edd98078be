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

namespace {

// A run of several files, or of a pattern that may name several.
bool several_inputs(const ConsoleOptions& options)
{
    if (options.files.size() > 1)
        return true;
    return !options.files.empty() && std::string_view(options.files[0]).find_first_of("*?") != std::string_view::npos;
}

} // namespace

FormatWriter::FormatWriter(const ConsoleOptions& options, ConsoleOutput& out) : out_(out)
{
    const ReportFormatRow& row = format_row(options.format);
    const ReportFormatRow& lines = output_row(options);
    // Alone, -why keeps the default report's form.
    const WriterChoice choice{.every = options.allReports || row.everyReport,
                              .findings = options.why,
                              .severalInputs = several_inputs(options),
                              .form = options.summaryForm,
                              .calls = &options.calls};
    reading_ = choice.every ? Reading::EveryReport : Reading::FirstReport;
    if (lines.ownLineEnds)
        write_output_as_given();
    // Sorted calls are held on their way out; the prefix is put on as they
    // are written.
    LineOutput* base = &out;
    const bool sorted = options.calls.sort != CallSort::Input && options.format != ReportFormat::Summary;
    if (sorted) {
        hold_ = std::make_unique<HoldingOutput>(out, out.prefix());
        out.set_prefix({});
        base = hold_.get();
    }
    // The summary's table is written at the end, with nothing to mark.
    if (!lines.textLines || options.format == ReportFormat::Summary || !colour_wanted(options.color)) {
        format_ = row.make(*base, choice);
    } else {
        // The colour's output takes over the prefix, which goes before the colour.
        colourOut_ = std::make_unique<ColourOutput>(*base, base->prefix());
        base->set_prefix({});
        format_ = row.make(*colourOut_, choice);
        colour_ = std::make_unique<ColourWriter>(*format_, *colourOut_, options.format == ReportFormat::Calls);
    }
    if (sorted)
        sort_ = std::make_unique<CallSortWriter>(writer_inside(), *hold_, options.calls.sort, options.calls.year);
    if (options.calls.filter.active())
        filter_ = std::make_unique<CallFilterWriter>(writer_inside(), options.calls.filter, options.calls.year);
    year_ = std::make_unique<YearHintWriter>(writer_inside());
    yearOption_ = options.calls.year;
    live_ = std::make_unique<LiveWriter>(*year_, out);
    kind_ = options.format;
}

void FormatWriter::show_head()
{
    if (kind_ == ReportFormat::Csv)   // its header stands before the records of every run
        writer().begin_run();
    live_->hand_on();
}

int FormatWriter::decode(DecodeSource& source, std::string_view name, const LocalTime& fileTime)
{
    year_->set_hint({.option = yearOption_, .file = fileTime});
    source.name = name;
    return decode_reports(reading_, source, writer());
}
