// Colour by marking the next lines of the wrapped writer on the console's
// output, which puts the colour around the marked ones.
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

// Row numbers worked out at compile time from the labels, so that row_mark compares numbers and
// not text.
constexpr std::size_t TxRateRow = row_of("TX data rate (Last/Init)");
constexpr std::size_t RxRateRow = row_of("RX data rate (Last/Init)");
constexpr std::size_t CauseRow = row_of("Termination Cause");

struct MarkColour {
    Mark mark;
    std::string_view start;
};

// Mark::None has no entry: colour_of then returns an empty view, which put_line takes as no
// colour.
constexpr MarkColour MarkColours[] = {
    {Mark::Abnormal, "\x1b[31m"},   // red
    {Mark::RateDrop, "\x1b[33m"},   // yellow
};
constexpr std::string_view ColourEnd = "\x1b[0m";

std::string_view colour_of(Mark mark)
{
    for (const MarkColour& c : MarkColours)
        if (c.mark == mark)
            return c.start;
    return {};
}

// The whole text must be one unsigned decimal number; an empty text, trailing characters or an
// overflow clear ok.
std::uint64_t rate(std::string_view text, bool& ok)
{
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    ok = error == std::errc{} && end == text.data() + text.size() && !text.empty();
    return n;
}

} // namespace

bool well_below(std::string_view last, std::string_view initial)
{
    bool lastOk = false, initialOk = false;
    const std::uint64_t l = rate(last, lastOk), i = rate(initial, initialOk);
    // Three quarters in whole numbers, without rounding: from 33600 down to 24000 is 96000 <
    // 100800, so true; down to 28800 is 115200, so false. Exactly three quarters is not below.
    return lastOk && initialOk && 4 * l < 3 * i;
}

Mark row_mark(const ReportRow& row)
{
    if (row.row == CauseRow) {
        // A cause without a code, or a code without a name, leaves the row unmarked.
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
    // Read for Auto alone, so an explicit choice overrides it; a variable that is set but empty
    // counts as not set.
    const char* noColour = std::getenv("NO_COLOR");
    return !(noColour && *noColour) && terminal_takes_colour(stdout);
}

void ColourOutput::put_line(std::string_view prefix, LinePieces pieces)
{
    bool coloured = !colour_.empty();
    if (coloured && !onlyLine_.empty())
        coloured = pieces.size() == 1 && is_call_table_line(pieces[0], onlyLine_);
    // The prefix travels as the first piece, ahead of the colour, because inner_ has none of its
    // own. line_ is a member so that its storage is reused from line to line.
    line_.assign({prefix});
    if (coloured)
        line_.push_back(colour_);
    line_.insert(line_.end(), pieces.begin(), pieces.end());
    if (coloured)
        line_.push_back(ColourEnd);
    inner_.line(line_);
}

ColourWriter::ColourWriter(ReportWriter& writer, ColourOutput& out, bool table)
    : ForwardingWriter(writer), out_(out), table_(table)
{
}

// The output can outlive this writer while onlyLine_ views markedLine_, so the views are dropped
// before that string goes.
ColourWriter::~ColourWriter() { out_.set_colour({}); }

void ColourWriter::begin_report(const ReportHead& head)
{
    if (table_)
        callRow_.begin(head);
    inner().begin_report(head);
}

void ColourWriter::message(LinePieces text, std::uint64_t line)
{
    if (table_)
        callRow_.message(text);
    inner().message(text, line);
}

void ColourWriter::row(const ReportRow& row, const DecodeSlots& slots)
{
    // In a table, rows only feed callRow_; the colour is chosen in end_report, once the whole call
    // is known.
    if (table_) {
        callRow_.row(row);
        inner().row(row, slots);
        return;
    }
    // Set for this one call and cleared after it, so that heads and messages stay uncoloured.
    out_.set_colour(colour_of(row_mark(row)));
    inner().row(row, slots);
    out_.set_colour({});
}

void ColourWriter::end_report(const ReportHead& head)
{
    if (table_) {
        // The line the table writes now.
        const CallRow& call = callRow_.end(head);
        const bool dropped = (call.txRate.present && well_below(call.txRate.first, call.txRate.second))
                             || (call.rxRate.present && well_below(call.rxRate.first, call.rxRate.second));
        // An abnormal end outranks a rate drop: a call with both is red.
        const Mark mark = call_end(call) == CallEnd::Abnormal ? Mark::Abnormal : dropped ? Mark::RateDrop : Mark::None;
        // Kept in a member because set_colour stores only a view of the key, which must last while
        // inner() writes the line below.
        markedLine_ = mark == Mark::None ? std::string() : call_table_key(call);
        out_.set_colour(colour_of(mark), markedLine_);
    }
    inner().end_report(head);
    out_.set_colour({});
}
