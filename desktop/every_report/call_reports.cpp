// One reading, told to the every-report text writer (with the findings'
// lines when asked for), whose report boundaries are noted as it grows, and
// to the call rows with their summary and findings cells.
#include "call_reports.h"

#include "findings_text.h"
#include "growing_report.h"
#include "line_output.h"
#include "reports.h"
#include "text_report.h"

namespace {

class ViewWriter final : public ReportWriter {
public:
    ViewWriter(CallReports& reports, bool findings)
        : reports_(reports), findings_(findings), out_(findings ? static_cast<ReportWriter&>(withFindings_) : text_)
    {
    }

    bool wants_line_numbers() const override { return out_.wants_line_numbers(); }
    void begin_report(const ReportHead& head) override
    {
        reports_.spans.push_back({reports_.text.length, 0});
        out_.begin_report(head);
        builder_.begin(head);
        cell_.begin_report();
    }
    void message(LinePieces text, std::uint64_t line) override
    {
        out_.message(text, line);
        builder_.message(text);
    }
    void row(const ReportRow& row, const DecodeSlots& slots) override
    {
        out_.row(row, slots);
        builder_.row(row);
        if (findings_)
            cell_.row(slots);
    }
    void end_report(const ReportHead& head) override
    {
        out_.end_report(head);
        const CallRow& call = builder_.end(head);
        reports_.rows.push_back(call);
        if (findings_) {
            const Findings& found = cell_.findings();
            reports_.why.push_back(findings_cell(found));
            reports_.whyNote.push_back(found.count != 0 && found.begin()->weight == FindingWeight::Note);
        }
        summary_.add(call);
        reports_.spans.back().end = reports_.text.length;
    }
    void end_input(std::uint64_t reports) override
    {
        out_.end_input(reports);
        reports_.summary = summary_.text();
    }

private:
    CallReports& reports_;
    bool findings_;
    ReportsTextWriter text_;
    FindingsTextWriter withFindings_{text_};
    ReportWriter& out_;
    ReportFindings cell_;   // for the table's cell; the text writer keeps its own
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
void read_into(CallReports& reports, bool findings, Read read)
{
    clear_report_buffer(reports.text);
    reports.spans.clear();
    reports.rows.clear();
    reports.why.clear();
    reports.whyNote.clear();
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
    ViewWriter writer(reports, findings);
    read(writer);
}

} // namespace

void read_call_reports(std::string_view text, CallReports& reports, bool findings)
{
    read_into(reports, findings, [&](ReportWriter& writer) { decode_text_reports(Reading::EveryReport, text, writer); });
}

void read_call_reports(std::FILE* stream, CallReports& reports, bool findings)
{
    read_into(reports, findings, [&](ReportWriter& writer) {
        DecodeSource source;
        source.stream = stream;
        decode_reports(Reading::EveryReport, source, writer);
        reports.readError = source.readError;
    });
}
