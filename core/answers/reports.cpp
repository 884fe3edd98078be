// The readings by name, and a text in memory as their source.
#include "reports.h"

#include "every_report.h"
#include "first_report.h"
#include "memory_blocks.h"

int decode_reports(Reading reading, DecodeSource& source, ReportWriter& writer)
{
    return reading == Reading::EveryReport ? decode_every_report(source, writer) : decode_first_report(source, writer);
}

int decode_text_reports(Reading reading, std::string_view text, ReportWriter& writer)
{
    MemoryBlocks blocks(text);
    DecodeSource source{.blocks = &blocks};
    return decode_reports(reading, source, writer);
}
