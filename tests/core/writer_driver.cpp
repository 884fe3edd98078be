#include "writer_driver.h"

#include "line_output.h"
#include "report_rows.h"
#include "scanner.h"

#include <memory>

namespace {

std::string* captured = nullptr;

void capture(LinePieces pieces)
{
    for (std::string_view piece : pieces)
        captured->append(piece);
    *captured += '\n';
}

void ignore(LinePieces) {}

} // namespace

void drive_writer(ReportWriter& writer, const std::vector<DrivenReport>& reports)
{
    for (const DrivenReport& report : reports) {
        const auto state = std::make_unique<ScanState>();
        state->slots.copyVerbatim = true;
        state->slots.raw = writer.raw_values();
        if (state->slots.raw)
            *state->slots.raw = {};
        std::string line = "DIAG <2A4D3263 " + report.pairs + ">";
        const LineSink outer = line_sink();
        set_line_sink(ignore);   // the scanner's own messages are not the test's
        scan_chunk(*state, line.data());
        set_line_sink(outer);

        writer.begin_report(report.head);
        for (const std::string& message : report.messages) {
            const std::string_view piece = message;
            writer.message(LinePieces(&piece, 1), report.head.line);
        }
        ReportRow r;
        for (std::size_t row = 0; row < KeyRowCount; ++row)
            if (report_row(state->slots, row, r))
                writer.row(r, state->slots);
        writer.end_report(report.head);
    }
    writer.end_input(reports.size());
}

std::string written_lines(const std::function<void()>& write)
{
    std::string out;
    captured = &out;
    const LineSink outer = line_sink();
    set_line_sink(capture);
    set_line_prefix("");
    write();
    set_line_sink(outer);
    captured = nullptr;
    return out;
}

std::string driven_lines(ReportWriter& writer, const std::vector<DrivenReport>& reports)
{
    return written_lines([&] { drive_writer(writer, reports); });
}
