// Counting the reports of the every-report reading without writing them.
#include "report_count.h"

#include "reports.h"

namespace {

// Takes everything and writes nothing; it needs no line numbers, which
// spares the reading a look at every byte.
class NoText final : public ReportWriter {
public:
    bool wants_line_numbers() const override { return false; }
    void begin_report(const ReportHead&) override {}
    void message(LinePieces, std::uint64_t) override {}
    void row(const ReportRow&, const DecodeSlots&) override {}
    void end_report(const ReportHead&) override {}
    void end_input(std::uint64_t) override {}
};

} // namespace

EveryReportCount count_every_report(std::string_view text)
{
    NoText none;
    CountingWriter counting(none);
    decode_text_reports(Reading::EveryReport, text, counting);
    return {counting.reports(), 0};
}

EveryReportCount count_every_report(std::FILE* stream)
{
    NoText none;
    CountingWriter counting(none);
    DecodeSource source;
    source.stream = stream;
    decode_reports(Reading::EveryReport, source, counting);
    return {counting.reports(), source.readError};
}
