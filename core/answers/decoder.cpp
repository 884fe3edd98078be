// The input modes of the default decode around the shared scanner.
#include "decoder.h"

#include "banner.h"
#include "clipboard_text.h"
#include "reports.h"
#include "line_output.h"
#include "scanner.h"
#include "text_report.h"

#include <memory>
#include <string_view>

namespace {

// A whole text or the clipboard's copy is scanned at once, so a message
// belongs to no particular chunk.
class TextMessages final : public ScanMessages {
public:
    explicit TextMessages(ReportWriter& writer) : writer_(writer) {}
    void message(LinePieces text) override { writer_.message(text, 0); }

private:
    ReportWriter& writer_;
};

int decode_text(ScanState& state, char* text, ReportWriter& writer, LineOutput& out)
{
    write_banner(out);
    const std::size_t marker = find_report_marker(text);
    if (marker == std::string_view::npos) {
        out.line({"no statistics data available!"});
        return 1;
    }
    scan_chunk(state, text + marker);
    write_rows(state.slots, writer);
    writer.end_input(state.diagSeen ? 1 : 0);
    return 0;
}

} // namespace

int decode_diagnostics(InputMode mode, DecodeSource& source, LineOutput& out)
{
    TextReportWriter writer(out);
    return decode_diagnostics(mode, source, writer, out);
}

int decode_diagnostics(InputMode mode, DecodeSource& source, ReportWriter& writer, LineOutput& out)
{
    if (mode == InputMode::LineStream)
        return decode_reports(Reading::FirstReport, source, writer);

    // The slots take some kilobytes: on the heap, fresh for every decode.
    const auto state = std::make_unique<ScanState>();
    TextMessages messages(writer);
    state->messages = &messages;
    if (mode == InputMode::WholeText)
        return decode_text(*state, source.text, writer, out);
    if (!source.clipboard) {
        out.line({CannotOpenClipboard});
        return 1;
    }
    return source.clipboard->decode_report(*state, writer);
}
