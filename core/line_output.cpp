// The process-wide line prefix and line sink.
#include "line_output.h"

#include "report_buffer.h"

namespace {

// Holds one prefix and one sink for the process; append_line passes its pieces to the current sink
// without adding the prefix.
std::string_view currentPrefix;
LineSink currentSink = append_to_report_buffer;

} // namespace

// Stores only the view, so the characters must outlive its use.
void set_line_prefix(std::string_view prefix) { currentPrefix = prefix; }

std::string_view line_prefix() { return currentPrefix; }

void set_line_sink(LineSink sink) { currentSink = sink; }

LineSink line_sink() { return currentSink; }

void append_line(LinePieces pieces) { currentSink(pieces); }

void append_line(std::initializer_list<std::string_view> pieces)
{
    currentSink(LinePieces(pieces.begin(), pieces.size()));
}
