// The process-wide line prefix and line sink.
#include "line_output.h"

namespace {

std::string_view currentPrefix;
LineSink currentSink = nullptr;   // lines are dropped until a sink is chosen

} // namespace

void set_line_prefix(std::string_view prefix) { currentPrefix = prefix; }

std::string_view line_prefix() { return currentPrefix; }

void set_line_sink(LineSink sink) { currentSink = sink; }

LineSink line_sink() { return currentSink; }

void append_line(LinePieces pieces)
{
    if (currentSink)
        currentSink(pieces);
}

void append_line(std::initializer_list<std::string_view> pieces)
{
    append_line(LinePieces(pieces.begin(), pieces.size()));
}
