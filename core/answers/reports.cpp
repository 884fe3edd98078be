// The readings by name, and a text in memory as their source.
#include "reports.h"

#include "every_report.h"
#include "first_report.h"
#include "memory_blocks.h"

#include <memory>

namespace {

// The default reading's room with the block a stream is read ahead into.
struct StreamRoom {
    FirstReportRoom room;
    char block[1 << 16];
};

} // namespace

int decode_reports(Reading reading, DecodeSource& source, ReportWriter& writer)
{
    if (reading == Reading::EveryReport)
        return decode_every_report(source, writer);
    const auto stream = std::make_unique<StreamRoom>();
    stream->room.block = stream->block;
    return decode_first_report(source, writer, stream->room);
}

int decode_text_reports(Reading reading, std::string_view text, ReportWriter& writer, std::string_view name)
{
    MemoryBlocks blocks(text);
    DecodeSource source{.blocks = &blocks, .name = name};
    return decode_reports(reading, source, writer);
}
