// One reading, told to the every-report text writer (with the findings'
// lines when asked for) on an output of its own into the reports' text,
// whose report boundaries are noted as it grows, and to the call rows with
// their summary and findings cells.
#include "call_reports.h"

#include "call_table.h"
#include "findings_text.h"
#include "growing_report.h"
#include "report_formats.h"
#include "reports.h"

namespace {

class ViewWriter final : public ForwardingWriter {
public:
    ViewWriter(CallReports& reports, bool findings, ReportWriter& text)
        : ForwardingWriter(text), reports_(reports), findings_(findings)
    {
    }

    void begin_input(std::string_view file) override
    {
        inner().begin_input(file);
        ++inputs_;
    }
    void begin_report(const ReportHead& head) override
    {
        reports_.spans.push_back({reports_.text.length, 0});
        inner().begin_report(head);
        builder_.begin(head);
        cell_.begin_report();
    }
    void message(LinePieces text, std::uint64_t line) override
    {
        inner().message(text, line);
        builder_.message(text);
    }
    void row(const ReportRow& row, const DecodeSlots& slots) override
    {
        inner().row(row, slots);
        builder_.row(row);
        if (findings_)
            cell_.row(slots);
    }
    void end_report(const ReportHead& head) override
    {
        inner().end_report(head);
        const CallRow& call = builder_.end(head);
        reports_.rows.push_back(call);
        reports_.input.push_back(inputs_ != 0 ? inputs_ - 1 : 0);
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
        inner().end_input(reports);
        reports_.summary = summary_.text();
    }

private:
    CallReports& reports_;
    bool findings_;
    ReportFindings cell_;   // for the table's cell; the text writer keeps its own
    CallRowBuilder builder_;
    CallSummary summary_;
    std::size_t inputs_ = 0;   // begun so far
};

// Empties reports and reads into them; the text through its own output, so
// that the reading touches nothing but reports and may run on any thread.
template <typename Read>
void read_into(CallReports& reports, bool findings, std::string_view prefix, Read read)
{
    clear_report_buffer(reports.text);
    reports.spans.clear();
    reports.rows.clear();
    reports.why.clear();
    reports.whyNote.clear();
    reports.input.clear();
    reports.summary.clear();
    reports.readError = 0;
    GrowingReportOutput out(reports.text, prefix);
    const auto text = make_report_writer(ReportFormat::Text, out, {.every = true, .findings = findings});
    ViewWriter writer(reports, findings, *text);
    read(writer);
}

} // namespace

void read_call_reports(std::string_view text, CallReports& reports, bool findings, std::string_view prefix)
{
    read_into(reports, findings, prefix,
              [&](ReportWriter& writer) { decode_text_reports(Reading::EveryReport, text, writer); });
}

void read_call_reports(std::FILE* stream, CallReports& reports, bool findings, std::string_view prefix)
{
    read_into(reports, findings, prefix, [&](ReportWriter& writer) {
        DecodeSource source;
        source.stream = stream;
        decode_reports(Reading::EveryReport, source, writer);
        reports.readError = source.readError;
    });
}

void read_call_reports(std::span<const NamedStream> inputs, CallReports& reports, bool findings,
                       std::string_view prefix)
{
    read_into(reports, findings, prefix, [&](ReportWriter& writer) {
        for (const NamedStream& input : inputs) {
            DecodeSource source;
            source.stream = input.stream;
            source.name = input.name;
            decode_reports(Reading::EveryReport, source, writer);
            if (reports.readError == 0)
                reports.readError = source.readError;
        }
    });
}
