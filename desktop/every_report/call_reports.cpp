// One reading, told to the every-report text writer, whose report
// boundaries are noted as it grows, and to the call rows with their summary.
#include "call_reports.h"

#include "growing_report.h"
#include "line_output.h"
#include "reports.h"
#include "text_report.h"

namespace {

class ViewWriter final : public ReportWriter {
public:
    explicit ViewWriter(CallReports& reports) : reports_(reports) {}

    bool wants_line_numbers() const override { return text_.wants_line_numbers(); }
    void begin_report(const ReportHead& head) override
    {
        reports_.spans.push_back({reports_.text.length, 0});
        text_.begin_report(head);
        builder_.begin(head);
    }
    void message(LinePieces text, std::uint64_t line) override
    {
        text_.message(text, line);
        builder_.message(text);
    }
    void row(const ReportRow& row, const DecodeSlots& slots) override
    {
        text_.row(row, slots);
        builder_.row(row);
    }
    void end_report(const ReportHead& head) override
    {
        text_.end_report(head);
        const CallRow& call = builder_.end(head);
        reports_.rows.push_back(call);
        summary_.add(call);
        reports_.spans.back().end = reports_.text.length;
    }
    void end_run(std::uint64_t reports) override
    {
        text_.end_run(reports);
        reports_.summary = summary_.text();
    }

private:
    CallReports& reports_;
    ReportsTextWriter text_;
    CallRowBuilder builder_;
    CallSummary summary_;
};

// The text of the reading in progress: not the current report buffer, which
// stays the window's (a reading may run beside the window's thread).
ReportBuffer* collecting = nullptr;
void collect_line(LinePieces pieces)
{
    if (collecting)
        append_growing_to(*collecting, pieces);
}

// The text's buffer as the line sink's, for one reading.
template <typename Read>
void read_into(CallReports& reports, Read read)
{
    clear_report_buffer(reports.text);
    reports.spans.clear();
    reports.rows.clear();
    reports.summary.clear();
    reports.readError = 0;
    const LineSink previousSink = line_sink();
    struct Restore {
        LineSink sink;
        ~Restore()
        {
            collecting = nullptr;
            set_line_sink(sink);
        }
    } restore{previousSink};
    collecting = &reports.text;
    set_line_sink(collect_line);
    ViewWriter writer(reports);
    read(writer);
}

} // namespace

void read_call_reports(std::string_view text, CallReports& reports)
{
    read_into(reports, [&](ReportWriter& writer) { decode_text_reports(Reading::EveryReport, text, writer); });
}

void read_call_reports(std::FILE* stream, CallReports& reports)
{
    read_into(reports, [&](ReportWriter& writer) {
        DecodeSource source;
        source.stream = stream;
        decode_reports(Reading::EveryReport, source, writer);
        reports.readError = source.readError;
    });
}
