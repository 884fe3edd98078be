// The groups are gathered as the calls pass and written after the last
// input, in one of three forms.
#include "summary_report.h"

#include "csv_report.h"
#include "item_numbers.h"
#include "json_text.h"
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <numeric>
#include <tuple>

namespace {

// Counts calls, failures, rates, causes and findings per group and writes the groups sorted.
// end_report picks the group or groups of a call through group() and counts it there with add();
// end_run takes the list from ordered(), passes it to write_text or write_records and then empties
// the state. groups_ holds the figures and index_ the place of each name in it, so the two must
// grow and be cleared together. The table and the records both draw on top_of and rates_of, so
// they agree on causes, findings and rates.
constexpr std::size_t TopCount = 3;

// The whole text must be one unsigned number that fits 32 bits: "33600" gives 33600, while an
// empty text, "33600x", "-1" or a number too large gives nothing, and the call then adds no rate.
std::optional<std::uint32_t> rate_of(const CallPair& pair)
{
    const std::string_view text = pair_number(pair, Slot::First);
    std::uint32_t rate = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), rate);
    // from_chars stops without an error at the first byte that is no digit, so the end pointer is
    // compared too; otherwise "12x" would pass as 12.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return rate;
}

// Tuples compare from the left, so the fields must stand from the year down to the second.
auto time_key(const CallTime& t)
{
    return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// A stamp that was found goes before one that was not, which puts groups without a time last and
// lets the first stamped call replace the empty SummaryGroup::first in add().
bool earlier(const CallTime& a, const CallTime& b)
{
    if (a.found != b.found)
        return a.found;
    return time_key(a) < time_key(b);
}

void append_number(std::string& out, std::uint64_t n)
{
    // number_text works in the room it is given, which has to live until the text is appended.
    NumberRoom room;
    out += number_text(n, room);
}

// The failed share in units of 1/scale, rounded half up.
std::uint64_t share_of(const SummaryGroup& g, std::uint64_t scale)
{
    // Adding half the divisor before dividing rounds in whole numbers: 1 failure of 16 calls at
    // scale 1000 is (2000 + 16) / 32 = 63, shown as 6.3%. A group without calls has share 0, which
    // avoids a division by zero.
    return g.calls == 0 ? 0 : (g.failed * scale * 2 + g.calls) / (g.calls * 2);
}

// The share in units of 1/scale with `decimals` digits after the point
// (scale / 10^decimals is the unit: 1 or 100 for percent), then suffix.
std::string share_text(const SummaryGroup& g, std::uint64_t scale, int decimals, const char* suffix)
{
    // below is 10^decimals and splits the share into the digits before and after the point: 2 of 3
    // at scale 1000 is 667, and with one decimal 667 / 10 and 667 % 10 give "66.7".
    std::uint64_t below = 1;
    for (int i = 0; i < decimals; ++i)
        below *= 10;
    const std::uint64_t share = share_of(g, scale);
    char text[32];
    // The width given by decimals fills the fraction with zeros: 1 of 16 at scale 10000 is 625,
    // which must read 0.0625 and not 0.625.
    std::snprintf(text, sizeof text, "%llu.%0*llu%s", static_cast<unsigned long long>(share / below), decimals,
                  static_cast<unsigned long long>(share % below), suffix);
    return text;
}

// 0.2500: the share as a fraction with four decimals.
std::string share_fraction(const SummaryGroup& g) { return share_text(g, 10000, 4, ""); }

// 25.0%: the share for the table.
std::string share_percent(const SummaryGroup& g) { return share_text(g, 1000, 1, "%"); }

// The indices of counts by count, highest first, then in table order; the
// first TopCount of those that are not 0.
template <std::size_t N>
std::vector<std::size_t> top_of(const std::array<std::uint64_t, N>& counts)
{
    std::vector<std::size_t> order(N);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The index settles ties, so the result does not depend on how std::sort leaves equal
    // elements: counts {0, 5, 2, 5} are ordered 1, 3, 2, 0.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return counts[a] != counts[b] ? counts[a] > counts[b] : a < b; });
    // The zeros stand at the end after sorting, so counting stops at the first of them; the result
    // may be shorter than TopCount or empty.
    std::size_t n = 0;
    while (n < order.size() && n < TopCount && counts[order[n]] != 0)
        ++n;
    order.resize(n);
    return order;
}

// A median and its lowest rate mean something only where tx or rx is true; otherwise they stay 0,
// which must not be shown as a rate.
struct Rates {
    bool tx = false;
    bool rx = false;
    std::uint32_t txMedian = 0, txLowest = 0, rxMedian = 0, rxLowest = 0;
};

// rate_median sorts what it is given, so it works on copies and the group stays as it was
// gathered.
Rates rates_of(const SummaryGroup& g)
{
    Rates r;
    std::vector<std::uint32_t> tx = g.txRates;
    std::vector<std::uint32_t> rx = g.rxRates;
    r.tx = rate_median(tx, r.txMedian, r.txLowest);
    r.rx = rate_median(rx, r.rxMedian, r.rxLowest);
    return r;
}

// "carrier lost 3, training failed 1": the commonest of counts, each named.
template <std::size_t N, typename Name>
std::string top_text(const std::array<std::uint64_t, N>& counts, Name name)
{
    std::string text;
    for (std::size_t i : top_of(counts)) {
        if (!text.empty())
            text += ", ";
        text += name(i);
        text += ' ';
        append_number(text, counts[i]);
    }
    return text;
}

std::string causes_text(const SummaryGroup& g)
{
    return top_text(g.causes, [](std::size_t i) { return CauseShortNames[i].text; });
}

std::string findings_text(const SummaryGroup& g)
{
    return top_text(g.findings, [](std::size_t i) { return RuleIds[i]; });
}

// The table's columns before the causes.
struct SummaryColumn {
    std::string_view title;
    // In bytes, without the space that append_cell puts between two columns.
    std::size_t width;
    bool rightAligned;
};
constexpr SummaryColumn GroupColumn = {"Group", 28, false};
constexpr SummaryColumn NumberColumns[] = {
    {"Calls", 6, true}, {"Failed", 6, true}, {"Share", 6, true}, {"TX med", 6, true},
    {"TX low", 6, true}, {"RX med", 6, true}, {"RX low", 6, true}, {"Retr", 6, true},
};

// Stands for the part left out by fitted and counts towards the width.
constexpr std::string_view Cut = "...";

// text fitted to width: a long name keeps its end (the file's own name), a
// long list its beginning (the commonest).
std::string fitted(std::string_view text, std::size_t width, bool keepEnd)
{
    if (text.size() <= width)
        return std::string(text);
    // With a width of 28, a longer text keeps 25 bytes beside the dots. The test keeps the
    // unsigned difference from wrapping for a width below the dots' own size.
    const std::size_t keep = width > Cut.size() ? width - Cut.size() : 0;
    return keepEnd ? std::string(Cut) + std::string(text.substr(text.size() - keep))
                   : std::string(text.substr(0, keep)) + std::string(Cut);
}

// Pads but never shortens: a cell wider than its column gets no padding and moves the rest of its
// line to the right. Text that has to stay inside its column goes through fitted first.
void append_cell(std::string& line, std::string_view cell, const SummaryColumn& column)
{
    // An empty line marks the first cell, which gets no separator; the first cell must therefore
    // not be empty itself.
    if (!line.empty())
        line += ' ';
    const std::size_t pad = column.width > cell.size() ? column.width - cell.size() : 0;
    if (column.rightAligned)
        line.append(pad, ' ');
    for (char c : cell)   // control bytes of a file name would act on the terminal
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    if (!column.rightAligned)
        line.append(pad, ' ');
}

// has comes from rate_median, so that a group without rates shows MissingValue rather than a 0.
std::string rate_cell(bool has, std::uint32_t rate)
{
    if (!has)
        return std::string(MissingValue);
    std::string text;
    append_number(text, rate);
    return text;
}

// One group as a CSV record or a JSON object: the same fields in the same
// order for both. A list is a JSON array of what there is, or TopCount slots
// of CSV columns, empty where there is nothing; a missing number is JSON's
// null or an empty CSV field.
class GroupRecord {
public:
    // Empties the caller's string, so one string can serve all records in turn, but a finished
    // record must be written out before the next one is begun.
    GroupRecord(std::string& out, bool json) : out_(out), json_(json)
    {
        out_.clear();
        if (json_)
            out_ += '{';
    }

    void text(std::string_view key, std::string_view value)
    {
        next(key);
        if (json_)
            append_json_string(out_, value);
        else
            append_csv_text(out_, value);
    }
    void number(std::string_view key, std::optional<std::uint64_t> value)
    {
        next(key);
        if (value)
            append_number(out_, *value);
        else if (json_)
            out_ += "null";
    }
    // For a number that is already text, such as 0.2500: it is written unquoted and unescaped in
    // both forms, so the value must be valid as a JSON number and contain no comma.
    void digits(std::string_view key, std::string_view value)
    {
        next(key);
        out_ += value;
    }

    // CSV has no nesting, so here and in begin_item it writes nothing and the items' fields simply
    // follow as further columns.
    void begin_list(std::string_view key)
    {
        if (!json_)
            return;
        next(key);
        out_ += '[';
        // The bracket has just been opened, so the first item must not be preceded by a comma;
        // begin_item does the same for the first field of an object.
        first_ = true;
    }
    void begin_item()
    {
        if (!json_)
            return;
        if (!first_)
            out_ += ',';
        out_ += '{';
        first_ = true;
    }
    void end_item()
    {
        if (json_)
            out_ += '}';
        // A comma is due before whatever follows the closed object, be it another item or, after
        // end_list, another field.
        first_ = false;
    }
    // items is the number written and fieldsEach the fields of one. For CSV the missing slots are
    // filled: 1 cause of 3 fields leaves (3 - 1) * 3 = 6 commas, so that later columns stay under
    // their titles. items must not exceed TopCount, or the unsigned difference wraps.
    void end_list(std::size_t items, std::size_t fieldsEach)
    {
        if (json_)
            out_ += ']';
        else
            out_.append((TopCount - items) * fieldsEach, ',');
        first_ = false;
    }

    // The JSON object gets no line end because write_records passes it to out_.line, whereas a CSV
    // record goes out as bytes and brings its own.
    void end() { out_ += json_ ? "}" : "\r\n"; }

private:
    // Puts the comma before a field instead of after it, so nothing has to be taken back at the
    // end. The key is written without escaping and for JSON alone; in CSV the header from
    // write_csv_header names the column.
    void next(std::string_view key)
    {
        if (!first_)
            out_ += ',';
        first_ = false;
        if (json_) {
            out_ += '"';
            out_ += key;
            out_ += "\":";
        }
    }

    std::string& out_;
    bool json_;
    bool first_ = true;
};

// Turns the flag of rate_median into an optional, which GroupRecord::number writes as null or as
// an empty field.
std::optional<std::uint64_t> rate_field(bool has, std::uint32_t rate)
{
    return has ? std::optional<std::uint64_t>(rate) : std::nullopt;
}

} // namespace

// The two results are left untouched when there are no rates, so the caller must look at the
// return value first.
bool rate_median(std::vector<std::uint32_t>& rates, std::uint32_t& median, std::uint32_t& lowest)
{
    if (rates.empty())
        return false;
    std::sort(rates.begin(), rates.end());
    // For 4 sorted rates the index is 3 / 2 = 1, the lower of the middle two; for 5 it is 2, the
    // middle one.
    median = rates[(rates.size() - 1) / 2];
    lowest = rates.front();
    return true;
}

std::string line_name(std::string_view file, const std::regex* rule)
{
    // Both separators count, whatever the platform, so a path written on Windows is also split
    // elsewhere.
    const std::size_t slash = file.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
    // Empty for standard input without a name, and also for a path that ends in a separator.
    if (base.empty())
        return std::string(StandardInputGroup);
    if (rule) {
        std::match_results<std::string_view::const_iterator> match;
        // A search and not a full match: the rule may fit anywhere in the name, and the directory
        // is not seen by it.
        if (!std::regex_search(base.begin(), base.end(), match, *rule))
            return std::string(base);
        // A group may exist in the rule and still take no part in the match, as in "a|(b)" on "a";
        // the whole match is used then too.
        return match.size() > 1 && match[1].matched ? match[1].str() : match[0].str();
    }
    // "node7-monday.log" gives "node7". A name that begins with a separator, such as "_old.log",
    // would give an empty group name and is kept whole, as is a name without a separator.
    const std::size_t end = base.find_first_of("-_.");
    return std::string(end == 0 || end == std::string_view::npos ? base : base.substr(0, end));
}

// end_report reads findings() without a null test when it groups by finding, so the base is asked
// for findings in that case too, even if showFindings_ is false and the output leaves them out.
SummaryWriter::SummaryWriter(LineOutput& out, ReportFormat form, const CallChoice& choice, bool findings)
    : CallGatheringWriter(findings || choice.by == SummaryBy::Finding), out_(out), form_(form), choice_(choice),
      showFindings_(findings)
{
    // Compiled once for the run rather than for each call. A rule that is not a valid expression
    // throws std::regex_error out of the constructor.
    if (choice.by == SummaryBy::Line && !choice.lineRule.empty())
        lineRule_ = std::make_unique<std::regex>(std::string(choice.lineRule), std::regex::ECMAScript);
}

// Finds the group or makes it at its first call. The reference lasts until the next call of
// group(), since a new element can move the whole vector; index_ holds positions and not pointers
// for the same reason.
SummaryGroup& SummaryWriter::group(std::string_view name)
{
    const auto at = index_.find(name);
    if (at != index_.end())
        return groups_[at->second];
    // The size before the insertion is the place the new group is about to take, so this line has
    // to come before emplace_back.
    index_.emplace(std::string(name), groups_.size());
    groups_.emplace_back().name = name;
    return groups_.back();
}

void SummaryWriter::add(SummaryGroup& g, const CallRow& call)
{
    ++g.calls;
    if (call_end(call) == CallEnd::Abnormal) {
        ++g.failed;
        // The entry's distance from the start of CauseShortNames is its slot in causes, so name
        // must point into that very table, and an abnormal end requires that call.cause is set.
        const CauseName* name = cause_name(*call.cause);
        ++g.causes[static_cast<std::size_t>(name - CauseShortNames)];
    }
    // A call without a readable rate still counts in calls; it is just left out of the median and
    // the lowest rate.
    if (const auto rate = rate_of(call.txRate))
        g.txRates.push_back(*rate);
    if (const auto rate = rate_of(call.rxRate))
        g.rxRates.push_back(*rate);
    if (const auto retrains = rate_of(call.retrains))
        g.retrains += *retrains;
    if (const Findings* found = findings())
        for (const Finding& f : *found)
            for (std::size_t i = 0; i < RuleIds.size(); ++i)
                if (std::string_view(RuleIds[i]) == f.rule)
                    ++g.findings[i];
    if (call.time.found && earlier(call.time, g.first))
        g.first = call.time;
}

void SummaryWriter::end_report(const ReportHead& head)
{
    const CallRow& call = call_.end(head);
    // Counted here and not in add(), because grouping by finding can add one call to several
    // groups; the total still has it once.
    total_.add(call);
    const std::string_view file = file_of(call);
    switch (choice_.by) {
    case SummaryBy::File: add(group(file.empty() ? StandardInputGroup : file), call); break;
    case SummaryBy::Line: add(group(line_name(file, lineRule_.get())), call); break;
    case SummaryBy::Day: {
        // day may point into room, which is enough because group() copies the name before the
        // block ends.
        char room[16];
        const std::string_view day = call_day(call, choice_.year, room);
        add(group(day.empty() ? MissingValue : day), call);
        break;
    }
    case SummaryBy::Cause: {
        const std::string_view cause = call_cause_text(call);
        add(group(cause.empty() ? MissingValue : cause), call);
        break;
    }
    case SummaryBy::Finding:
        // A call without findings would otherwise be in no group at all and missing from the
        // table.
        if (findings()->count == 0)
            add(group(NoFindingGroup), call);
        for (const Finding& f : *findings())
            add(group(f.rule), call);
        break;
    }
}

void SummaryWriter::end_input(std::uint64_t reports)
{
    // A log without any report is a row of its own: it was read. Where
    // calls are filtered, it holds none that passed.
    if (reports == 0 && choice_.by == SummaryBy::File && !choice_.filter.active())
        group(inputName_.empty() ? StandardInputGroup : std::string_view(inputName_));
    // Cleared so that an input without a name is not listed under the name of the one before it.
    inputName_.clear();
}

// The pointers lead into groups_ and hold until a group is added or end_run clears them. Since all
// of them point into one vector, comparing two pointers compares the order in which the groups
// were first seen.
std::vector<const SummaryGroup*> SummaryWriter::ordered() const
{
    std::vector<const SummaryGroup*> order;
    for (const SummaryGroup& g : groups_)
        order.push_back(&g);
    // Groups that tie on a key keep the order they were first seen in (their
    // place in groups_).
    const auto worse = [](const SummaryGroup* a, const SummaryGroup* b) {
        // Compares the failed shares without division by multiplying crosswise: 1 of 2 against 2
        // of 5 is 1 * 5 = 5 against 2 * 2 = 4, so the first is worse. A group without calls gives
        // 0 on both sides and goes last through its number of calls.
        const std::uint64_t left = a->failed * b->calls;
        const std::uint64_t right = b->failed * a->calls;
        if (left != right)
            return left > right;
        if (a->calls != b->calls)
            return a->calls > b->calls;
        return a->name < b->name;
    };
    const auto median = [](const SummaryGroup* g) {
        // A copy, as rate_median sorts its argument and the group is const here.
        std::vector<std::uint32_t> rates = g->txRates;
        std::uint32_t m = 0, low = 0;
        return rate_median(rates, m, low) ? std::optional<std::uint32_t>(m) : std::nullopt;
    };
    switch (choice_.sort) {
    // Input order has no meaning for groups, so this choice gives the worst first.
    case CallSort::Input: std::sort(order.begin(), order.end(), worse); break;
    case CallSort::File:
        // Needs no second key, because index_ admits each name once.
        std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->name < b->name; });
        break;
    case CallSort::Time:
        std::sort(order.begin(), order.end(), [](auto* a, auto* b) {
            return earlier(a->first, b->first) || (!earlier(b->first, a->first) && a < b);
        });
        break;
    case CallSort::Rate: {
        // The medians are worked out once per group before sorting; doing it inside the comparison
        // would copy and sort the rates again and again. The slowest transmit median comes first,
        // and groups without one go last.
        std::vector<std::pair<std::optional<std::uint32_t>, const SummaryGroup*>> keyed;
        for (const SummaryGroup* g : order)
            keyed.emplace_back(median(g), g);
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.first.has_value() != b.first.has_value())
                return a.first.has_value();
            return a.first != b.first ? a.first.value_or(0) < b.first.value_or(0) : a.second < b.second;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            order[i] = keyed[i].second;
        break;
    }
    case CallSort::Cause: {
        // The commonest cause of the group, or an empty text where nothing failed; the comparison
        // below puts those groups last and the others in the order of the cause's text.
        const auto cause = [](const SummaryGroup* g) {
            const auto top = top_of(g->causes);
            return top.empty() ? std::string() : std::string(CauseShortNames[top[0]].text);
        };
        std::sort(order.begin(), order.end(), [&](auto* a, auto* b) {
            const std::string left = cause(a), right = cause(b);
            if (left.empty() != right.empty())
                return right.empty();
            return left != right ? left < right : a < b;
        });
        break;
    }
    }
    return order;
}

void SummaryWriter::write_text(const std::vector<const SummaryGroup*>& groups)
{
    // The group takes 28 and the eight number columns 1 + 6 each, 84 in all. With the separator
    // before the causes, 85 are gone from TableWidth, which must be larger, as the sizes are
    // unsigned.
    std::size_t fixed = GroupColumn.width;
    for (const SummaryColumn& c : NumberColumns)
        fixed += 1 + c.width;
    const std::size_t rest = TableWidth - fixed - 1;
    // Causes are padded only when findings follow. As the last column they have width 0 and are
    // fitted to rest instead.
    const SummaryColumn causes = {"Causes of failure", showFindings_ ? rest / 2 : 0, false};
    const SummaryColumn found = {"Findings", 0, false};
    // The 1 is the separator between both lists: a rest of 41 would be split into 20 for causes, 1
    // space and 20 for findings.
    const std::size_t findingsWidth = showFindings_ ? rest - causes.width - 1 : 0;

    std::string line;
    const auto finish = [&] {
        // Padding of a left-aligned last cell, or of an empty one, would leave blanks at the
        // line's end.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out_.line({line});
        line.clear();
    };
    // The names must stand in the order of the SummaryBy values, as the value is the index.
    std::string title(SummaryByNames[static_cast<std::size_t>(choice_.by)]);
    // Works for names that start with a lower-case ASCII letter, as those in SummaryByNames do:
    // "day" becomes "Day".
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
    append_cell(line, title, GroupColumn);
    for (const SummaryColumn& c : NumberColumns)
        append_cell(line, c.title, c);
    append_cell(line, causes.title, causes);
    if (showFindings_)
        append_cell(line, found.title, found);
    finish();
    for (const SummaryGroup* g : groups) {
        const Rates r = rates_of(*g);
        // In the order of NumberColumns, one cell for each, as the loop below pairs them by index.
        const std::string cells[] = {
            std::to_string(g->calls), std::to_string(g->failed), share_percent(*g),
            rate_cell(r.tx, r.txMedian), rate_cell(r.tx, r.txLowest), rate_cell(r.rx, r.rxMedian),
            rate_cell(r.rx, r.rxLowest), std::to_string(g->retrains),
        };
        append_cell(line, fitted(g->name, GroupColumn.width, true), GroupColumn);
        for (std::size_t i = 0; i < std::size(NumberColumns); ++i)
            append_cell(line, cells[i], NumberColumns[i]);
        append_cell(line, fitted(causes_text(*g), showFindings_ ? causes.width : rest, false), causes);
        if (showFindings_)
            append_cell(line, fitted(findings_text(*g), findingsWidth, false), found);
        finish();
    }
    if (total_.calls() == 0)
        out_.line({"0 calls"});
    else
        out_.line({total_.text()});
}

void SummaryWriter::write_csv_header()
{
    // The byte order mark lets spreadsheet programs recognise the file as UTF-8.
    std::string record(Utf8ByteOrderMark);
    record += "by,group,calls,failed,failed_share,tx_rate_median,tx_rate_lowest,rx_rate_median,rx_rate_lowest,"
              "retrains";
    // These titles must follow the order of the fields in write_records. There are 10 columns
    // before the causes, then 3 * 3 for causes, which makes 19, and with findings 3 * 2 more,
    // which makes 25.
    for (std::size_t i = 1; i <= TopCount; ++i) {
        const std::string n = std::to_string(i);
        record += ",cause_" + n + ",cause_" + n + "_code,cause_" + n + "_calls";
    }
    if (showFindings_)
        for (std::size_t i = 1; i <= TopCount; ++i) {
            const std::string n = std::to_string(i);
            record += ",finding_" + n + ",finding_" + n + "_calls";
        }
    record += "\r\n";
    out_.bytes(record);
}

void SummaryWriter::write_records(const std::vector<const SummaryGroup*>& groups, bool json)
{
    // One string for all groups: each GroupRecord clears it and fills it again.
    std::string text;
    const std::string_view by = SummaryByNames[static_cast<std::size_t>(choice_.by)];
    for (const SummaryGroup* g : groups) {
        GroupRecord record(text, json);
        record.text("by", by);
        record.text("group", g->name);
        record.number("calls", g->calls);
        record.number("failed", g->failed);
        record.digits("failed_share", share_fraction(*g));
        const Rates r = rates_of(*g);
        record.number("tx_rate_median", rate_field(r.tx, r.txMedian));
        record.number("tx_rate_lowest", rate_field(r.tx, r.txLowest));
        record.number("rx_rate_median", rate_field(r.rx, r.rxMedian));
        record.number("rx_rate_lowest", rate_field(r.rx, r.rxLowest));
        record.number("retrains", g->retrains);
        const auto top = top_of(g->causes);
        record.begin_list("causes");
        for (const std::size_t cause : top) {
            record.begin_item();
            record.text("cause", CauseShortNames[cause].text);
            record.number("cause_code", CauseShortNames[cause].code);
            record.number("calls", g->causes[cause]);
            record.end_item();
        }
        // 3 is the number of fields written per cause above, and for findings it is 2; a field
        // added to an item has to be added here and to the CSV header as well.
        record.end_list(top.size(), 3);
        if (showFindings_) {
            const auto rules = top_of(g->findings);
            record.begin_list("findings");
            for (const std::size_t rule : rules) {
                record.begin_item();
                record.text("rule", RuleIds[rule]);
                record.number("calls", g->findings[rule]);
                record.end_item();
            }
            record.end_list(rules.size(), 2);
        }
        record.end();
        if (json)
            out_.line({text});
        else
            out_.bytes(text);
    }
}

// The CSV header is written even when there are no groups, whereas JSON then writes nothing.
void SummaryWriter::end_run()
{
    const std::vector<const SummaryGroup*> groups = ordered();
    switch (form_) {
    case ReportFormat::Csv:
        write_csv_header();
        write_records(groups, false);
        break;
    case ReportFormat::Json: write_records(groups, true); break;
    default: write_text(groups); break;
    }
    // Comes after the writing because groups points into groups_. index_ has to go too, or its
    // positions would refer to groups that no longer exist.
    groups_.clear();
    index_.clear();
    total_ = CallSummary{};
}

std::unique_ptr<ReportWriter> make_summary_writer(LineOutput& out, WriterChoice choice)
{
    // The writer keeps a reference to its choice, so the default has to be static; a local one
    // would be gone when this returns.
    static const CallChoice None;
    return std::make_unique<SummaryWriter>(out, choice.form, choice.calls ? *choice.calls : None, choice.findings);
}
