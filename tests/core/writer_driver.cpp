/*
 * Takes a report writer through the calls of a whole input without a log file. Each report's pairs
 * are made into one marker line and scanned into a fresh state; the rows come from that state,
 * while head and messages go to the writer as given.
 */
#include "writer_driver.h"

#include "report_rows.h"
#include "scanner.h"

#include <memory>

namespace {

// The scanner's own messages are not the test's.
class IgnoredMessages final : public ScanMessages {
public:
    void message(LinePieces) override {}
};

} // namespace

void drive_writer(ReportWriter& writer, const std::vector<DrivenReport>& reports, std::string_view file)
{
    writer.begin_input(file);
    for (const DrivenReport& report : reports) {
        const auto state = std::make_unique<ScanState>();
        IgnoredMessages ignored;
        state->messages = &ignored;
        state->slots.copyVerbatim = true;
        state->slots.raw = writer.raw_values();
        // The pointer may be null. Otherwise the writer's storage could still hold the previous
        // report's values, so it is cleared before the scan.
        if (state->slots.raw)
            *state->slots.raw = {};
        std::string line = "DIAG <2A4D3263 " + report.pairs + ">";
        scan_chunk(*state, line.data());

        writer.begin_report(report.head);
        for (const std::string& message : report.messages) {
            const std::string_view piece = message;
            writer.message(LinePieces(&piece, 1), report.head.line);
        }
        ReportRow r;
        // Rows for which report_row returns false are skipped.
        for (std::size_t row = 0; row < KeyRowCount; ++row)
            if (report_row(state->slots, row, r))
                writer.row(r, state->slots);
        writer.end_report(report.head);
    }
    writer.end_input(reports.size());
}

std::string driven_lines(ReportWriter& writer, StringOutput& out, const std::vector<DrivenReport>& reports,
                         std::string_view file)
{
    drive_writer(writer, reports, file);
    return out.take();
}
