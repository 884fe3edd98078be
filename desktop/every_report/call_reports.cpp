// One reading, two writers: the every-report text, whose report boundaries
// are noted as it grows, and the call rows with their summary.
#include "call_reports.h"

#include "growing_report.h"
#include "line_output.h"
#include "reports.h"
#include "text_report.h"

namespace {

class RowCollector final : public CallRowsWriter {
public:
    explicit RowCollector(CallReports& reports) : reports_(reports) {}

private:
    void add_call(const CallRow& call) override
    {
        reports_.rows.push_back(call);
        summary_.add(call);
    }
    void input_done(std::uint64_t) override { reports_.summary = summary_.text(); }

    CallReports& reports_;
    CallSummary summary_;
};

class ViewWriter final : public ReportWriter {
public:
    explicit ViewWriter(CallReports& reports) : reports_(reports), rows_(reports) {}

    RawValues* raw_values() override { return rows_.raw_values(); }
    void begin_report(const ReportHead& head) override
    {
        reports_.spans.push_back({reports_.text.length, 0});
        text_.begin_report(head);
        rows_.begin_report(head);
    }
    void message(LinePieces text, std::uint64_t line) override
    {
        text_.message(text, line);
        rows_.message(text, line);
    }
    void row(const ReportRow& row, const DecodeSlots& slots) override
    {
        text_.row(row, slots);
        rows_.row(row, slots);
    }
    void end_report(const ReportHead& head) override
    {
        text_.end_report(head);
        rows_.end_report(head);
        reports_.spans.back().end = reports_.text.length;
    }
    void end_run(std::uint64_t reports) override
    {
        text_.end_run(reports);
        rows_.end_run(reports);
    }

private:
    CallReports& reports_;
    ReportsTextWriter text_;
    RowCollector rows_;
};

// The text's buffer as the line sink's, for one reading.
template <typename Read>
void read_into(CallReports& reports, Read read)
{
    clear_report_buffer(reports.text);
    reports.spans.clear();
    reports.rows.clear();
    reports.summary.clear();
    reports.readError = 0;
    ReportBuffer* previousBuffer = current_report_buffer();
    const LineSink previousSink = line_sink();
    struct Restore {
        ReportBuffer* buffer;
        LineSink sink;
        ~Restore()
        {
            set_report_buffer(buffer);
            set_line_sink(sink);
        }
    } restore{previousBuffer, previousSink};
    set_report_buffer(&reports.text);
    set_line_sink(append_growing);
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
