// The input modes of the default decode around the shared scanner.
#include "decoder.h"

#include "banner.h"
#include "clipboard_text.h"
#include "first_report.h"
#include "line_output.h"
#include "report_buffer.h"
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

int decode_text(ScanState& state, char* text, ReportWriter& writer)
{
    if (ReportBuffer* buffer = current_report_buffer())
        clear_report_buffer(*buffer);
    write_banner();
    const std::size_t marker = find_report_marker(text);
    if (marker == std::string_view::npos) {
        append_line({"no statistics data available!"});
        return 1;
    }
    scan_chunk(state, text + marker);
    write_rows(state.slots, writer);
    writer.end_run(state.diagSeen ? 1 : 0);
    return 0;
}

} // namespace

int decode_diagnostics(InputMode mode, DecodeSource& source)
{
    TextReportWriter writer;
    if (mode == InputMode::LineStream)
        return decode_first_report(source, writer);

    // The slots take some kilobytes; fresh for every decode, built in place.
    static ScanState state;
    std::destroy_at(&state);
    std::construct_at(&state);
    TextMessages messages(writer);
    state.messages = &messages;
    if (mode == InputMode::WholeText)
        return decode_text(state, source.text, writer);
    if (!source.clipboard) {
        append_line({CannotOpenClipboard});
        return 1;
    }
    return source.clipboard->decode_report(state, writer);
}
