// The decoder's entry point: the input modes around the shared scanner.
#include "decoder.h"

#include "banner.h"
#include "clipboard_text.h"
#include "line_output.h"
#include "report_buffer.h"
#include "report_rows.h"
#include "scanner.h"
#include "stream_chunks.h"

#include <cstring>
#include <memory>
#include <string_view>

namespace {

// Until the first marker line, a chunk matters only if a line in it can begin
// with a marker, and so holds a whole one; both markers hold this. It begins
// starts with '<', which is rare in logs; the search also filters on its
// middle and last characters.
constexpr std::string_view MarkerCore = "<2A4D3263";
static_assert(DiagMarker.find(MarkerCore) != DiagMarker.npos &&
              DiagMarkerNoSpace.find(MarkerCore) != DiagMarkerNoSpace.npos);

void decode_stream(ScanState& state, DecodeSource& source)
{
    // Static, not on the stack, like the block it reads into.
    static StreamChunks chunks;
    static char chunk[ChunkSize];
    if (source.blocks)
        chunks.start(*source.blocks);
    else
        chunks.start(source.stream, source.readAhead);
    state.slots.copyVerbatim = true;
    for (;;) {
        if (!state.diagSeen)
            chunks.skip_until(MarkerCore);
        if (!chunks.next(chunk))
            break;
        if (!state.diagSeen && !std::strstr(chunk, MarkerCore.data()))
            continue;
        if (scan_chunk(state, chunk)) {
            source.unread = chunks.unread();
            return;
        }
    }
    source.readError = chunks.error();
}

int decode_text(ScanState& state, char* text)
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
    return 0;
}

} // namespace

int decode_diagnostics(InputMode mode, DecodeSource& source)
{
    // The slots take some kilobytes; fresh for every decode, built in place.
    static ScanState state;
    std::destroy_at(&state);
    std::construct_at(&state);
    switch (mode) {
    case InputMode::LineStream:
        decode_stream(state, source);
        break;
    case InputMode::WholeText:
        if (decode_text(state, source.text) != 0)
            return 1;
        break;
    case InputMode::ClipboardText:
        if (!source.clipboard) {
            append_line({CannotOpenClipboard});
            return 1;
        }
        return source.clipboard->decode_report(state);
    }
    write_report_rows(state.slots, state.diagSeen);
    return 0;
}
