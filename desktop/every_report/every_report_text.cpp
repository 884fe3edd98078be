// The every-report reading over memory or a stream, and the number of
// reports it found, told by the closing line it writes.
#include "every_report_text.h"

#include "all_reports.h"
#include "file_blocks.h"
#include "line_output.h"
#include "report_rows.h"

#include <charconv>
#include <string>

namespace {

// The whole rest of the text as one view: nothing to read, nothing to copy.
class MemoryBlocks final : public FileBlocks {
public:
    explicit MemoryBlocks(std::string_view text) : text_(text) {}
    std::string_view advance(std::size_t used, std::size_t) override
    {
        at_ += used;
        return text_.substr(at_ < text_.size() ? at_ : text_.size());
    }
    int error() const override { return 0; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The sink in use during one reading: lines go on to the caller's sink
// (or nowhere), and the last one is kept, for it tells the count.
LineSink forwardTo = nullptr;
std::string lastLine;

void keeping_sink(LinePieces pieces)
{
    lastLine.clear();
    for (std::string_view piece : pieces)
        lastLine += piece;
    if (forwardTo)
        forwardTo(pieces);
}

std::uint64_t leading_number(std::string_view text)
{
    std::uint64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// "N reports found" or the no-report line; in JSON Lines the last report's
// object, whose number is the count, or the object without a report.
std::uint64_t reports_told(std::string_view last, EveryReportForm form)
{
    if (form == EveryReportForm::JsonLines) {
        constexpr std::string_view Head = "{\"report\":";
        return last.starts_with(Head) ? leading_number(last.substr(Head.size())) : 0;
    }
    return last == NoReportFound ? 0 : leading_number(last);
}

EveryReportResult run(DecodeSource& source, EveryReportForm form, LineSink sink)
{
    const LineSink previous = line_sink();
    forwardTo = sink;
    lastLine.clear();
    set_line_sink(keeping_sink);
    struct Restore {
        LineSink sink;
        ~Restore() { set_line_sink(sink); }
    } restore{previous};
    source.json = form == EveryReportForm::JsonLines;
    decode_all_reports(source);
    // The closing line is the prefix-free text the reading wrote.
    return {reports_told(lastLine, form), source.readError};
}

EveryReportResult over_text(std::string_view text, EveryReportForm form, LineSink sink)
{
    MemoryBlocks blocks(text);
    DecodeSource source;
    source.blocks = &blocks;
    return run(source, form, sink);
}

EveryReportResult over_stream(std::FILE* stream, EveryReportForm form, LineSink sink)
{
    DecodeSource source;
    source.stream = stream;
    return run(source, form, sink);
}

} // namespace

EveryReportResult write_every_report(std::string_view text, EveryReportForm form)
{
    return over_text(text, form, line_sink());
}

EveryReportResult write_every_report(std::FILE* stream, EveryReportForm form)
{
    return over_stream(stream, form, line_sink());
}

EveryReportResult count_every_report(std::string_view text) { return over_text(text, EveryReportForm::Text, nullptr); }

EveryReportResult count_every_report(std::FILE* stream) { return over_stream(stream, EveryReportForm::Text, nullptr); }
