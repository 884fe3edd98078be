// Lines are counted by the chunks that end one; every chunk is read, none
// skipped, so that the count holds.
#include "json_stream.h"

#include "json_report.h"
#include "line_output.h"
#include "report_rows.h"
#include "report_messages.h"
#include "scanner.h"
#include "stream_chunks.h"

#include <cstring>
#include <memory>
#include <string>

int decode_json_report(DecodeSource& source)
{
    const auto scan = std::make_unique<ScanState>();
    ScanState& state = *scan;
    const auto chunks = std::make_unique<StreamChunks>();
    const auto messages = std::make_unique<ReportMessages>();
    const auto raw = std::make_unique<RawValues>();
    if (source.blocks)
        chunks->start(*source.blocks);
    else
        chunks->start(source.stream, source.readAhead);
    state.slots.copyVerbatim = true;
    state.slots.raw = raw.get();

    std::uint64_t line = 1;
    std::uint64_t reportLine = 0;
    std::string context;
    bool ok = false;
    const LineSink outer = line_sink();
    collect_messages_into(*messages, line);
    set_line_sink(collect_message);
    char chunk[ChunkSize];
    char original[ChunkSize];   // the scan writes terminators into the chunk
    while (chunks->next(chunk)) {
        const std::size_t length = std::strlen(chunk);
        const bool endsLine = length > 0 && chunk[length - 1] == '\n';
        std::memcpy(original, chunk, length + 1);
        const bool seenBefore = state.diagSeen;
        ok = scan_chunk(state, chunk);
        if (!seenBefore && state.diagSeen) {
            // The time stamp of the marker's own line, which need not be the
            // chunk's first (a lone CR ends a line within a chunk).
            reportLine = line;
            const auto at = static_cast<std::size_t>(state.firstMarkerLine - chunk);
            std::size_t stamp = timestamp_length(original + at);
            while (stamp > 0 && original[at + stamp - 1] == ' ')
                --stamp;
            context.assign(original + at, stamp);
        }
        if (ok)
            break;
        line += endsLine;
    }
    set_line_sink(outer);
    if (ok)
        source.unread = chunks->unread();
    else
        source.readError = chunks->error();

    if (state.diagSeen)
        write_json_report({1, reportLine, context, false, ok}, state.slots, *messages);
    else
        write_json_no_report(NoReportFound);
    return 0;
}
