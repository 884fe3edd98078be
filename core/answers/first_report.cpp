// The default reading over the shared scanner, in the caller's room so that
// it needs little stack and no heap.
#include "first_report.h"

#include "report_markers.h"

#include <cstring>
#include <memory>
#include <string_view>

namespace {

// Until the first marker line, a chunk matters only if a line in it can begin
// with a marker, and so holds a whole one, and with it MarkerCore.

// Hands the scanner's messages to the writer, after the report has begun:
// the first marker line is found within a scan, and its own pairs may
// already give messages.
class FirstReport final : public ScanMessages {
public:
    // file: the input's name, which the head carries.
    FirstReport(ScanState& state, ReportWriter& writer, std::string_view file) : state_(state), writer_(writer)
    {
        state_.messages = this;
        head_.file = file;
    }

    // The chunk about to be scanned; where lines are numbered, its copy as it
    // stood before the scan wrote terminators into it (else nullptr), and
    // the line count at its start.
    void chunk(const char* chunk, const char* original, const LineCount& lines)
    {
        chunkStart_ = chunk;
        original_ = original;
        line_ = lines.ends + 1;
        afterCr_ = lines.afterCr;
    }

    void message(LinePieces text) override
    {
        begin_if_seen();
        writer_.message(text, original_ ? line_at(state_.currentLine) : 0);
    }

    // After each scan: the report begins with the scan that saw its marker.
    void begin_if_seen()
    {
        if (begun_ || !state_.diagSeen)
            return;
        begun_ = true;
        if (original_) {
            // The marker's own line, which need not be the chunk's first (a
            // lone CR ends a line within a chunk), and its time stamp.
            const auto at = static_cast<std::size_t>(state_.firstMarkerLine - chunkStart_);
            head_.line = line_at(state_.firstMarkerLine);
            std::size_t stamp = timestamp_length(original_ + at);
            while (stamp > 0 && original_[at + stamp - 1] == ' ')
                --stamp;
            context_.assign(original_ + at, std::min(stamp, sizeof context_.text));
            head_.context = context_.view();
        }
        writer_.begin_report(head_);
    }

    void finish(bool ok)
    {
        begin_if_seen();
        head_.ok = ok;
        if (state_.diagSeen) {
            write_rows(state_.slots, writer_);
            writer_.end_report(head_);
        }
        writer_.end_input(state_.diagSeen ? 1 : 0);
    }

private:
    // The input line of a place in the chunk being scanned.
    std::uint64_t line_at(const char* place) const
    {
        LineCount before{line_ - 1, afterCr_};
        before.add({original_, static_cast<std::size_t>(place - chunkStart_)});
        return before.ends + 1;
    }

    // The marker line's time stamp, kept when the chunk it stood in is gone.
    struct Context {
        char text[64];
        std::size_t size = 0;
        void assign(const char* from, std::size_t n)
        {
            std::memcpy(text, from, n);
            size = n;
        }
        std::string_view view() const { return {text, size}; }
    };

    ScanState& state_;
    ReportWriter& writer_;
    ReportHead head_{.number = 1, .line = 0, .context = {}, .contextCut = false, .ok = false, .file = {}};
    Context context_;
    bool begun_ = false;
    const char* original_ = nullptr;
    const char* chunkStart_ = nullptr;
    std::uint64_t line_ = 1;
    bool afterCr_ = false;
};

} // namespace

int decode_first_report(DecodeSource& source, ReportWriter& writer, FirstReportRoom& room)
{
    // The slots are fresh for every decode, built in place. The room's parts
    // are named through it, not by references of their own: this function is
    // on the DOS build's deepest stack.
    ScanState& state = room.state;
    std::destroy_at(&state);
    std::construct_at(&state);
    writer.begin_input(source.name);
    FirstReport report(state, writer, source.name);
    if (source.blocks)
        room.chunks.start(*source.blocks);
    else
        room.chunks.start(source.stream, source.readAhead, room.block);
    state.slots.copyVerbatim = true;
    state.slots.raw = writer.raw_values();
    if (state.slots.raw)
        *state.slots.raw = {};

    const bool numbered = writer.wants_line_numbers();
    LineCount lines = source.lines;
    LineCount* counting = numbered ? &lines : nullptr;
    bool ok = false;
    for (;;) {
        if (!state.diagSeen)
            room.chunks.skip_until(MarkerCore, counting);
        const std::size_t size = room.chunks.next_size(room.chunk);
        if (size == 0)
            break;
        const std::string_view text(room.chunk, size);
        if (!state.diagSeen && find_needle(text, MarkerCore) == text.npos) {
            if (numbered)
                lines.add(text);
            continue;
        }
        if (numbered)
            std::memcpy(room.original, room.chunk, size + 1);
        report.chunk(room.chunk, numbered ? room.original : nullptr, lines);
        ok = scan_chunk(state, room.chunk);
        report.begin_if_seen();
        if (ok)
            break;
        if (numbered)
            lines.add({room.original, size});
    }
    if (ok)
        source.unread = room.chunks.unread();
    else
        source.readError = room.chunks.error();
    report.finish(ok);
    return 0;
}
