// Colour by marking the next lines of the wrapped writer: its lines pass
// through this file's sink, which puts the colour around the marked ones.
#include "report_colour.h"

#include "call_table.h"
#include "key_table.h"
#include "log_file.h"
#include "short_names.h"
#include "terminal_colour.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Looked up while compiling; row_mark compares a row's number with these, not its name.
constexpr std::size_t TxRateRow = row_of("TX data rate (Last/Init)");
constexpr std::size_t RxRateRow = row_of("RX data rate (Last/Init)");
constexpr std::size_t CauseRow = row_of("Termination Cause");

struct MarkColour {
    Mark mark;
    std::string_view start;
};

constexpr MarkColour MarkColours[] = {
    {Mark::Abnormal, "\x1b[31m"},   // red
    {Mark::RateDrop, "\x1b[33m"},   // yellow
};
constexpr std::string_view ColourEnd = "\x1b[0m";

// What the next line or lines are marked with: every line of a row (-all),
// or the one line of the table whose text is markedLine.
Mark nextMark = Mark::None;
std::string markedLine;
// Set by ColourWriter's constructor before colour_sink is installed, as colour_sink calls it
// without a null check.
LineSink innerSink = nullptr;

std::string_view colour_of(Mark mark)
{
    for (const MarkColour& c : MarkColours)
        if (c.mark == mark)
            return c.start;
    return {};
}

void colour_sink(LinePieces pieces)
{
    Mark mark = nextMark;
    // While markedLine holds text, only a line that comes as one piece equal to it keeps the mark;
    // whatever else the table writes meanwhile passes plain.
    if (!markedLine.empty())
        mark = pieces.size() == 1 && pieces[0] == markedLine ? nextMark : Mark::None;
    if (mark == Mark::None) {
        innerSink(pieces);
        return;
    }
    // The escapes travel as pieces of the same line, so write_report_line puts its prefix before
    // the colour and the newline after the reset.
    std::vector<std::string_view> coloured;
    coloured.reserve(pieces.size() + 2);
    coloured.push_back(colour_of(mark));
    coloured.insert(coloured.end(), pieces.begin(), pieces.end());
    coloured.push_back(ColourEnd);
    innerSink(coloured);
}

// The whole text must be a decimal number: "28800" sets ok, while an empty text, "28800 bps" or a
// number too large for 64 bits clears it.
std::uint64_t rate(std::string_view text, bool& ok)
{
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    ok = error == std::errc{} && end == text.data() + text.size() && !text.empty();
    return n;
}

// The marks of a call as the table shows it: the line of its call.
CallRowBuilder callRow;

void mark_call(const CallRow& call)
{
    const bool dropped = (call.txRate.present && well_below(call.txRate.first, call.txRate.second))
                         || (call.rxRate.present && well_below(call.rxRate.first, call.rxRate.second));
    // An abnormal end outranks a rate drop, so a call with both is red.
    nextMark = call_end(call) == CallEnd::Abnormal ? Mark::Abnormal : dropped ? Mark::RateDrop : Mark::None;
    markedLine = nextMark == Mark::None ? std::string() : call_table_line(call);
}

} // namespace

bool well_below(std::string_view last, std::string_view initial)
{
    bool lastOk = false, initialOk = false;
    const std::uint64_t l = rate(last, lastOk), i = rate(initial, initialOk);
    // Whole-number form of last < 3/4 initial. From 28800, a last rate of 21600 gives 86400 <
    // 86400 and is not marked; 19200 gives 76800 and is.
    return lastOk && initialOk && 4 * l < 3 * i;
}

Mark row_mark(const ReportRow& row)
{
    if (row.row == CauseRow) {
        // A cause without a code, or with one that has no name, stays unmarked.
        const std::optional<std::uint16_t> code = code_of(TerminationCauseCodes, row.first);
        const CauseName* name = code ? cause_name(*code) : nullptr;
        return name && name->end == CallEnd::Abnormal ? Mark::Abnormal : Mark::None;
    }
    if (row.row == TxRateRow || row.row == RxRateRow)
        return well_below(row.first, row.second) ? Mark::RateDrop : Mark::None;
    return Mark::None;
}

bool colour_wanted(ColorChoice choice)
{
    if (choice != ColorChoice::Auto)
        return choice == ColorChoice::Always;
    // An empty NO_COLOR counts as not set.
    const char* noColour = std::getenv("NO_COLOR");
    return !(noColour && *noColour) && terminal_takes_colour(stdout);
}

// One at a time: the marks and innerSink are shared, and a second writer would take colour_sink as
// its own inner sink and recurse without end.
ColourWriter::ColourWriter(ReportWriter& writer, bool table)
    : writer_(writer), table_(table), previousSink_(line_sink())
{
    innerSink = previousSink_;
    set_line_sink(colour_sink);
}

ColourWriter::~ColourWriter()
{
    set_line_sink(previousSink_);
    nextMark = Mark::None;
    markedLine.clear();
}

void ColourWriter::begin_report(const ReportHead& head)
{
    // callRow gathers the same report beside the table, so that the line's text is known before
    // the table writes it.
    if (table_)
        callRow.begin(head);
    writer_.begin_report(head);
}

void ColourWriter::message(LinePieces text, std::uint64_t line)
{
    if (table_)
        callRow.message(text);
    writer_.message(text, line);
}

void ColourWriter::row(const ReportRow& row, const DecodeSlots& slots)
{
    if (table_) {
        callRow.row(row);
        writer_.row(row, slots);
        return;
    }
    // The mark holds only during this call, so messages between rows stay plain.
    nextMark = row_mark(row);
    writer_.row(row, slots);
    nextMark = Mark::None;
}

void ColourWriter::end_report(const ReportHead& head)
{
    // Must come before the writer's end_report, since colour_sink compares the line as it passes.
    if (table_)
        mark_call(callRow.end(head));   // the line the table writes now
    writer_.end_report(head);
    nextMark = Mark::None;
    markedLine.clear();
}

void ColourWriter::end_run(std::uint64_t reports) { writer_.end_run(reports); }
