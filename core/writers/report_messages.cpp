// The collecting line sink.
#include "report_messages.h"

namespace {

ReportMessages* collecting = nullptr;
const std::uint64_t* collectingLine = nullptr;

} // namespace

void collect_messages_into(ReportMessages& messages, const std::uint64_t& line)
{
    collecting = &messages;
    collectingLine = &line;
}

void collect_message(LinePieces pieces) { collecting->add(pieces, *collectingLine); }
