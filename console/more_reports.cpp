// The log is read a second time, by the every-report reading, only to count:
// this runs when standard error is a terminal, where a person reads it.
#include "more_reports.h"

#include "compressed_input.h"
#include "gzip_blocks.h"
#include "log_file.h"
#include "reports.h"

#include <cstdio>

namespace {

class ReportCount final : public ReportWriter {
public:
    std::uint64_t reports = 0;

    bool wants_line_numbers() const override { return false; }
    void begin_report(const ReportHead&) override {}
    void message(LinePieces, std::uint64_t) override {}
    void row(const ReportRow&, const DecodeSlots&) override {}
    void end_report(const ReportHead&) override {}
    void end_input(std::uint64_t count) override { reports = count; }
};

} // namespace

void hint_more_reports(const char* name, std::uint64_t found)
{
    if (!is_interactive(stderr))
        return;
    std::FILE* input = open_log_file(name);
    if (!input)
        return;
    ReportCount count;
    DecodeSource source{.stream = input, .readAhead = true};
    GzipBlocks gzip;
    if (begins_compressed(input)) {
        gzip.start(input);
        source.blocks = &gzip;
    }
    decode_reports(Reading::EveryReport, source, count);
    std::fclose(input);
    if (count.reports <= found)
        return;
    const std::uint64_t more = count.reports - found;
    std::fprintf(stderr, "%llu more report%s in this log: qd -all shows them, qd -calls lists them\n",
                 static_cast<unsigned long long>(more), more == 1 ? "" : "s");
}
