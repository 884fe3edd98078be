// The every-report reading over memory or a stream, through the text or JSON
// Lines writer, counting the reports as the reading tells them.
#include "every_report_text.h"

#include "call_table.h"
#include "json_lines.h"
#include "line_output.h"
#include "reports.h"
#include "text_report.h"

namespace {

// Hands everything on to the writer of the form (or to none, for a count)
// and keeps the number of reports from the end of the run.
class CountingWriter final : public ReportWriter {
public:
    // With a null inner writer the calls that would write do nothing, and only the count from
    // end_input remains.
    explicit CountingWriter(ReportWriter* inner) : inner_(inner) {}
    RawValues* raw_values() override { return inner_ ? inner_->raw_values() : nullptr; }
    // A null inner writer asks for no line numbers, since nothing would print them.
    bool wants_line_numbers() const override { return inner_ && inner_->wants_line_numbers(); }
    void begin_report(const ReportHead& head) override
    {
        if (inner_)
            inner_->begin_report(head);
    }
    void message(LinePieces text, std::uint64_t line) override
    {
        if (inner_)
            inner_->message(text, line);
    }
    void row(const ReportRow& row, const DecodeSlots& slots) override
    {
        if (inner_)
            inner_->row(row, slots);
    }
    void end_report(const ReportHead& head) override
    {
        if (inner_)
            inner_->end_report(head);
    }
    void end_input(std::uint64_t reports) override
    {
        // The total comes from the reading itself, so begin_report and end_report need no counter
        // of their own.
        reports_ = reports;
        if (inner_)
            inner_->end_input(reports);
    }
    std::uint64_t reports() const { return reports_; }

private:
    ReportWriter* inner_;
    std::uint64_t reports_ = 0;
};

// Runs read once over the chosen writer and gathers both halves of the result: read returns the
// errno value, 0 for none, and the counting writer holds the number of reports.
template <typename Read>
EveryReportResult with_writer(EveryReportForm form, bool write, Read read)
{
    ReportsTextWriter text;
    JsonLinesWriter json;
    CallTableWriter table;
    // The order must follow EveryReportForm, because the form's value is the index: JsonLines is 1
    // and picks json. A new form needs its entry at the same place here.
    ReportWriter* const forms[] = {&text, &json, &table};
    CountingWriter counting(write ? forms[static_cast<int>(form)] : nullptr);
    EveryReportResult result;
    result.readError = read(counting);
    result.reports = counting.reports();
    // The table needs this extra step after the reading has ended; the other two forms are
    // complete by then. A count skips it, as no writer received anything.
    if (write && form == EveryReportForm::CallTable)
        table.finish();
    return result;
}

EveryReportResult over_text(std::string_view text, EveryReportForm form, bool write)
{
    return with_writer(form, write, [&](ReportWriter& writer) {
        decode_text_reports(Reading::EveryReport, text, writer);
        // A text in memory has no stream to fail, so the read error is 0.
        return 0;
    });
}

EveryReportResult over_stream(std::FILE* stream, EveryReportForm form, bool write)
{
    return with_writer(form, write, [&](ReportWriter& writer) {
        DecodeSource source;
        source.stream = stream;
        decode_reports(Reading::EveryReport, source, writer);
        // Read only after decode_reports has returned, since the source carries the error of the
        // reading just made.
        return source.readError;
    });
}

} // namespace

EveryReportResult write_every_report(std::string_view text, EveryReportForm form) { return over_text(text, form, true); }

EveryReportResult write_every_report(std::FILE* stream, EveryReportForm form) { return over_stream(stream, form, true); }

// The form is only a filler here: with write false, with_writer never looks it up.
EveryReportResult count_every_report(std::string_view text) { return over_text(text, EveryReportForm::Text, false); }

EveryReportResult count_every_report(std::FILE* stream) { return over_stream(stream, EveryReportForm::Text, false); }
