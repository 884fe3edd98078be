// The rules behind the findings, one table of them; each reads the numbers
// behind the report's values and words its finding with the values it used.
#include "findings.h"

#include "key_rows.h"
#include "row_numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// Receivers are specified down to -43 dBm; from -25 dBm on a signal is weak.
constexpr std::uint32_t SensitivityLimit = 43;
// Levels are kept without their minus sign, so a larger number is a weaker signal: 24 passes, 25
// to 43 is weak, 44 lies below the sensitivity limit.
constexpr std::uint32_t WeakLevel = 25;
// The highest V.34 data rate at each symbol rate (with the 33600 extension).
struct SymbolRateCap {
    std::uint32_t symbols;
    std::uint32_t rate;
};
// Looked up by exact symbol rate in line_cap; a rate that is not in the list gives no cap, and the
// rules built on the cap stay silent.
constexpr SymbolRateCap SymbolRateCaps[] = {
    {2400, 21600}, {2743, 26400}, {2800, 26400}, {3000, 28800}, {3200, 31200}, {3429, 33600},
};
// A good line keeps this symbol rate or more.
constexpr std::uint32_t FullSymbolRate = 3200;
// Two steps of 2400 below the cap: more than a rate shift, the line held it down.
constexpr std::uint32_t HeldDownBy = 4800;
// The code 0x00 of ProtocolCodes; a report without a protocol value does not compare equal to it.
constexpr std::uint16_t NoErrorControl = 0x00;
// The cause "n400 exceeded", which CauseGroups also files under LineFailure, so error_control and
// who_ended can both speak of it.
constexpr std::uint16_t RetransmissionLimit = 0x5D;

// A new group needs its row in GroupTexts as well, since who_ended uses the row it looks up
// without testing for a miss.
enum class CauseGroup {
    UserEnd, RemoteEnd, LineFailure, NoCommonGround, NeverConnected, SharedLine, LocalModem, Restoral,
};

struct CauseCode {
    std::uint16_t code;
    CauseGroup group;
};

// Who or what ended the call, by termination cause; 0x00 to 0x02 say nothing.
constexpr CauseCode CauseGroups[] = {
    {0x50, CauseGroup::UserEnd}, {0x51, CauseGroup::UserEnd}, {0x52, CauseGroup::UserEnd},
    {0x20, CauseGroup::UserEnd}, {0x1F, CauseGroup::UserEnd}, {0x16, CauseGroup::UserEnd},
    {0x19, CauseGroup::UserEnd}, {0x0A, CauseGroup::UserEnd}, {0x0C, CauseGroup::UserEnd},
    {0x0D, CauseGroup::UserEnd},
    {0x5F, CauseGroup::RemoteEnd}, {0x41, CauseGroup::RemoteEnd}, {0x34, CauseGroup::RemoteEnd},
    {0x2E, CauseGroup::RemoteEnd},
    {0x3C, CauseGroup::LineFailure}, {0x3D, CauseGroup::LineFailure}, {0x3F, CauseGroup::LineFailure},
    {0x40, CauseGroup::LineFailure}, {0x5D, CauseGroup::LineFailure},
    {0x3E, CauseGroup::NoCommonGround}, {0x5B, CauseGroup::NoCommonGround}, {0x5E, CauseGroup::NoCommonGround},
    {0x5A, CauseGroup::NoCommonGround}, {0x5C, CauseGroup::NoCommonGround}, {0x60, CauseGroup::NoCommonGround},
    {0x64, CauseGroup::NoCommonGround},
    {0x2F, CauseGroup::NeverConnected}, {0x31, CauseGroup::NeverConnected}, {0x32, CauseGroup::NeverConnected},
    {0x33, CauseGroup::NeverConnected}, {0x30, CauseGroup::NeverConnected}, {0x42, CauseGroup::NeverConnected},
    {0x2C, CauseGroup::NeverConnected}, {0x28, CauseGroup::NeverConnected}, {0x29, CauseGroup::NeverConnected},
    {0x2A, CauseGroup::NeverConnected}, {0x04, CauseGroup::NeverConnected}, {0x2D, CauseGroup::NeverConnected},
    {0x2B, CauseGroup::SharedLine}, {0x03, CauseGroup::SharedLine},
    {0x14, CauseGroup::LocalModem}, {0x15, CauseGroup::LocalModem}, {0x46, CauseGroup::LocalModem},
    {0x47, CauseGroup::LocalModem},
    {0x0B, CauseGroup::Restoral}, {0x17, CauseGroup::Restoral}, {0x18, CauseGroup::Restoral},
};

// Every grouped code is a termination cause, grouped once, and every cause
// but 0x00 to 0x02 has its group.
consteval bool groups_cover_the_causes()
{
    // Counts the causes above 0x02, the number of entries that CauseGroups must have.
    std::size_t causes = 0;
    for (const CodeEntry* entry = TerminationCauseCodes; entry->code != CodeTableEnd; ++entry)
        causes += entry->code > 0x02;
    for (const CauseCode& c : CauseGroups) {
        // The inner pass meets the entry itself too, so a code that is grouped once gives 1 and a
        // repeated one gives 2 or more.
        std::size_t seen = 0;
        for (const CauseCode& other : CauseGroups)
            seen += other.code == c.code;
        bool known = false;
        for (const CodeEntry* entry = TerminationCauseCodes; entry->code != CodeTableEnd; ++entry)
            known = known || entry->code == c.code;
        if (seen != 1 || !known || c.code <= 0x02)
            return false;
    }
    // By now each grouped code is known to be a cause above 0x02 and to stand there once, so equal
    // counts mean that no cause was left out.
    return causes == std::size(CauseGroups);
}
// A termination cause added to the code table without a group, or a group entry for a code the
// table lacks, stops the build here.
static_assert(groups_cover_the_causes());

struct GroupWords {
    CauseGroup group;
    FindingWeight weight;
    const char* words;
};

// Found by group and not by position, so the order of the rows is free, but each CauseGroup must
// have one.
constexpr GroupWords GroupTexts[] = {
    {CauseGroup::UserEnd, FindingWeight::Note, "a normal end by the user or the computer"},
    {CauseGroup::RemoteEnd, FindingWeight::Note, "a normal end by the remote side"},
    {CauseGroup::LineFailure, FindingWeight::Failure, "a line or signal failure ended the call"},
    {CauseGroup::NoCommonGround, FindingWeight::Failure, "no common ground with the remote modem or protocol"},
    {CauseGroup::NeverConnected, FindingWeight::Failure, "the call never connected"},
    {CauseGroup::SharedLine, FindingWeight::Failure, "a shared line at home ended the call"},
    {CauseGroup::LocalModem, FindingWeight::Failure, "the local modem ended the call"},
    {CauseGroup::Restoral, FindingWeight::Note, "leased-line restoral"},
};

// Modulations whose symbol rate is chosen from the line; the others run at
// one fixed rate, which says nothing about the line.
constexpr std::uint16_t LineProbedModulations[] = {0x0C, 0x0D, 0x0E, 0x0F, 0x80, 0x81, 0x82};
constexpr std::uint16_t V34 = 0x0C;
// The 56k modulations: a call on one of them did not fall back to V.34.
constexpr std::uint16_t DigitalLineModulations[] = {0x0E, 0x0F, 0x80, 0x81};

// A missing code belongs to no set, so callers can pass a slot's number without testing it first.
template <std::size_t N>
bool contains(const std::uint16_t (&codes)[N], std::optional<std::uint32_t> code)
{
    return code && std::find(std::begin(codes), std::end(codes), *code) != std::end(codes);
}

// The finding being written: bounded text, the rows it rests on.
class Draft {
public:
    // Writing starts at the beginning of the finding's text, and rows are added to those already
    // there, so the finding must have been reset before.
    explicit Draft(Finding& finding) : f_(finding) {}

    Draft& put(std::string_view text)
    {
        // One byte is held back for the terminator. Text that does not fit is cut, and once the
        // buffer is full further calls add nothing, so a long finding ends early but stays
        // terminated.
        const std::size_t room = FindingTextSize - 1 - length_;
        const std::size_t n = std::min(room, text.size());
        std::copy_n(text.data(), n, f_.text + length_);
        length_ += n;
        f_.text[length_] = '\0';
        return *this;
    }
    Draft& number(long long value)
    {
        // A 64-bit number takes at most 20 characters with its sign, so the conversion cannot run
        // out of room. to_chars writes no terminator, hence the length from the end pointer.
        char digits[24];
        return put({digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)});
    }
    Draft& hex2(std::uint32_t value)
    {
        // Two digits show the low byte alone: 0x5D gives 5 from the shift and 0xD from the mask,
        // written as 0x5D. The codes in TerminationCauseCodes all fit.
        constexpr char Hex[] = "0123456789ABCDEF";
        const char digits[] = {'0', 'x', Hex[value >> 4 & 0xF], Hex[value & 0xF]};
        return put({digits, sizeof digits});
    }
    // A level of the report's -dBm rows with its sign: "-44 dBm", "0 dBm".
    Draft& level(std::uint32_t minusDbm)
    {
        return put(minusDbm ? "-" : "").number(static_cast<long long>(minusDbm)).put(" dBm");
    }
    // Between parts of a list: nothing before the first.
    Draft& separate(std::string_view separator)
    {
        if (length_ != 0)
            put(separator);
        return *this;
    }
    // Keeps a row once, in the order of first mention, so rules may name the same row for both
    // directions. Rows beyond FindingItemsMax are dropped without a sign.
    void item(std::size_t row)
    {
        for (std::size_t i = 0; i < f_.itemCount; ++i)
            if (f_.items[i] == row)
                return;
        if (f_.itemCount < FindingItemsMax)
            f_.items[f_.itemCount++] = row;
    }
    // Graver weights have the smaller values, so the minimum lets a finding become graver but not
    // milder: Warning followed by Failure ends as Failure, in either order.
    void weigh(FindingWeight weight) { f_.weight = std::min(f_.weight, weight); }
    bool empty() const { return length_ == 0; }
    // Ends a finding made of parts: false when no part applied.
    bool conclude(std::string_view ending, FindingWeight weight)
    {
        // Without a part there is nothing for the ending to close, and the false goes straight
        // back as the rule's own "does not apply".
        if (empty())
            return false;
        put(ending);
        weigh(weight);
        return true;
    }

private:
    Finding& f_;
    std::size_t length_ = 0;
};

// A report's values as the rules read them.
class Values {
public:
    // Keeps a reference, so the slots must outlive this object; find_findings makes it for the
    // length of one call.
    explicit Values(const DecodeSlots& slots) : slots_(slots) {}

    std::optional<std::uint32_t> number(std::size_t row, Slot slot = Slot::First) const
    {
        return slot_number(slots_, row, slot);
    }
    // The value as the report shows it.
    std::string_view shown(std::size_t row, Slot slot = Slot::First) const
    {
        // A slot without text is shown as "NA". Otherwise the view points at the slot's own text,
        // which Draft::put copies into the finding.
        const SlotPair& pair = slots_.pairs[row];
        const char* text = slot == Slot::First ? pair.first : pair.second;
        return text ? text : "NA";
    }
    // A value without a number counts as not above zero, so a report that lacks a counter raises
    // no finding from it.
    bool above_zero(std::size_t row, Slot slot = Slot::First) const
    {
        const auto n = number(row, slot);
        return n && *n > 0;
    }
    // Narrowed to the 16 bits of the code tables. An empty result compares unequal to any code,
    // which lets rules test for a cause in one step.
    std::optional<std::uint16_t> cause() const
    {
        const auto code = number(CauseRow);
        if (code)
            return static_cast<std::uint16_t>(*code);
        return std::nullopt;
    }
    // Empty when the report has no cause number, for 0x00 to 0x02, and for a code outside the
    // table; who_ended then says nothing.
    std::optional<CauseGroup> cause_group() const
    {
        const auto code = cause();
        for (const CauseCode& c : CauseGroups)
            if (code && c.code == *code)
                return c.group;
        return std::nullopt;
    }
    bool line_failure() const { return cause_group() == CauseGroup::LineFailure; }

private:
    const DecodeSlots& slots_;
};

// "termination cause 0x3C (Carrier Lost)"
void put_cause(Draft& d, const Values& v)
{
    // The cause is dereferenced unchecked, so callers must have established it first, by
    // cause_group, line_failure or a comparison with a code.
    d.put("termination cause ").hex2(*v.cause()).put(" (").put(v.shown(CauseRow)).put(")");
    d.item(CauseRow);
}

// A rule's words after the values it quotes, with their weight.
struct Wording {
    FindingWeight weight;
    const char* words;
};

constexpr Wording BelowSensitivity = {FindingWeight::Failure, "below the -43 dBm that receivers are specified to hear"};
constexpr Wording WeakSignal = {FindingWeight::Warning, "a weak signal (-25 to -43 dBm), expect a lower speed"};

// Unlike Draft::conclude this does not ask whether anything was written; its caller has already
// put the value in front.
void conclude(Draft& d, const Wording& wording)
{
    d.put(wording.words);
    d.weigh(wording.weight);
}

bool receive_level(const Values& v, Draft& d)
{
    const auto rx = v.number(SignalPowerRow, Slot::Second);
    // The second slot of this row is the receive side. A missing level gives no finding, and
    // neither does one stronger than -25 dBm, such as 24.
    if (!rx || *rx < WeakLevel)
        return false;
    d.put("receive level ").level(*rx).put(": ");
    // The limit itself still counts as weak: 43 gets the warning, 44 the failure.
    conclude(d, *rx > SensitivityLimit ? BelowSensitivity : WeakSignal);
    d.item(SignalPowerRow);
    return true;
}

bool line_got_worse(const Values& v, Draft& d)
{
    // Each of these rows belongs to one direction and holds the last rate first and the initial
    // rate second.
    struct RateRow { std::size_t row; const char* name; };
    for (const RateRow r : {RateRow{TxRateRow, "TX"}, RateRow{RxRateRow, "RX"}}) {
        const auto last = v.number(r.row, Slot::First);
        const auto init = v.number(r.row, Slot::Second);
        // Both rates are needed, and a drop alone counts: last 26400 after initial 31200 is named,
        // while a rate that rose or held is passed over.
        if (last && init && *last < *init) {
            d.separate(", ").put(r.name).put(" data rate ").put(v.shown(r.row, Slot::First));
            d.put(" from ").put(v.shown(r.row, Slot::Second));
            d.item(r.row);
        }
    }
    // Renegotiations and retrains count on their own, so the finding can appear although both data
    // rates ended where they began.
    if (v.above_zero(RateRenegRow)) {
        d.separate(", ").put("carrier rate renegotiations ").put(v.shown(RateRenegRow));
        d.item(RateRenegRow);
    }
    struct CountRow { std::size_t row; const char* name; };
    for (const CountRow c : {CountRow{RetrainsRow, "retrains"}, CountRow{RenegsRow, "renegotiations"}}) {
        // One count above zero is enough, for instance a retrain requested but not granted; the
        // text then quotes both.
        if (v.above_zero(c.row, Slot::First) || v.above_zero(c.row, Slot::Second)) {
            d.separate(", ").put(c.name).put(" requested/granted ").put(v.shown(c.row, Slot::First));
            d.put("/").put(v.shown(c.row, Slot::Second));
            d.item(c.row);
        }
    }
    return d.conclude(": the line got worse during the call", FindingWeight::Warning);
}

bool error_control(const Values& v, Draft& d)
{
    if (v.above_zero(NaksRow)) {
        d.put("error-control NAKs ").put(v.shown(NaksRow));
        d.item(NaksRow);
    }
    if (v.above_zero(TimeoutsRow)) {
        d.separate(", ").put("TX timeouts ").put(v.shown(TimeoutsRow));
        d.item(TimeoutsRow);
    }
    if (v.above_zero(FrameErrorsRow, Slot::First) || v.above_zero(FrameErrorsRow, Slot::Second)) {
        d.separate(", ").put("TX/RX I-frame errors ").put(v.shown(FrameErrorsRow, Slot::First));
        d.put("/").put(v.shown(FrameErrorsRow, Slot::Second));
        d.item(FrameErrorsRow);
    }
    // This ending belongs to the counters, so it must be written before the cause is added;
    // afterwards the draft would no longer be empty even when no counter applied.
    if (!d.empty()) {
        d.put(": line noise or protocol errors cost throughput");
        d.weigh(FindingWeight::Warning);
    }
    if (v.cause() == RetransmissionLimit) {
        // Parts the cause from the counters' sentence, and adds nothing when the cause stands
        // alone. The Failure below then outweighs the counters' Warning.
        d.separate("; ");
        put_cause(d, v);
        d.put(", the retransmission limit: the line was too disturbed to carry on");
        d.weigh(FindingWeight::Failure);
    }
    return !d.empty();
}

bool who_ended(const Values& v, Draft& d)
{
    const auto group = v.cause_group();
    if (!group)
        return false;
    // The search cannot miss while GroupTexts has a row for each group, so the result is used
    // without a test against the end.
    const GroupWords* words = std::find_if(std::begin(GroupTexts), std::end(GroupTexts),
                                           [&](const GroupWords& w) { return w.group == *group; });
    put_cause(d, v);
    d.put(": ").put(words->words);
    d.weigh(words->weight);
    return true;
}

bool no_error_control(const Values& v, Draft& d)
{
    // The protocol must be reported as 0x00: a missing value is unequal to it and ends the rule
    // here, so absence is not read as "no error control".
    if (!v.line_failure() || v.number(ProtocolRow) != NoErrorControl)
        return false;
    put_cause(d, v);
    d.put(" with protocol ").put(v.shown(ProtocolRow));
    d.put(": the cause may be only the remote hanging up (without error control a modem cannot tell)");
    d.item(ProtocolRow);
    // who_ended reports the same cause as a Failure; this Note stands beside it as a caution and
    // does not replace it.
    d.weigh(FindingWeight::Note);
    return true;
}

bool chars_lost(const Values& v, Draft& d)
{
    // Loss in one direction is enough, and the text gives both values, with "NA" for one that is
    // missing.
    if (!v.above_zero(CharsLostRow, Slot::First) && !v.above_zero(CharsLostRow, Slot::Second))
        return false;
    d.put("characters lost (data overrun) TX/RX ").put(v.shown(CharsLostRow, Slot::First));
    d.put("/").put(v.shown(CharsLostRow, Slot::Second));
    d.put(": flow control, most likely on the computer's side");
    d.item(CharsLostRow);
    d.weigh(FindingWeight::Warning);
    return true;
}

// Rows with a TX/RX pair are read through slot. Data rates are laid out differently: each
// direction has its own rateRow, whose slots mean last and initial.
struct Direction {
    Slot slot;
    const char* name;
    std::size_t rateRow;
};
constexpr Direction Directions[] = {{Slot::First, "TX", TxRateRow}, {Slot::Second, "RX", RxRateRow}};

// The symbol rate of a direction and the V.34 cap it puts on the data rate,
// where the rule of the cap holds: the direction's modulation chose its
// symbol rate from the line, the rate is one of V.34's, and no data rate
// of the direction, last or initial, is above the cap. Where the values
// disagree with the table, nothing rests on them.
std::optional<SymbolRateCap> line_cap(const Values& v, const Direction& dir)
{
    if (!contains(LineProbedModulations, v.number(NegotiationRow, dir.slot)))
        return std::nullopt;
    const auto symbols = v.number(SymbolRateRow, dir.slot);
    // A missing symbol rate equals no entry, so it ends at the same test as a rate outside the
    // table.
    const SymbolRateCap* cap = std::find_if(std::begin(SymbolRateCaps), std::end(SymbolRateCaps),
                                            [&](const SymbolRateCap& c) { return symbols == c.symbols; });
    if (cap == std::end(SymbolRateCaps))
        return std::nullopt;
    // Here the slots mean last and initial rate, not TX and RX. At 3000 symbols/s the cap is
    // 28800, so an initial rate of 31200 discards the cap even if the last rate fits. A missing
    // rate is no objection.
    for (const Slot slot : {Slot::First, Slot::Second}) {
        const auto rate = v.number(dir.rateRow, slot);
        if (rate && *rate > cap->rate)
            return std::nullopt;
    }
    return *cap;
}

bool symbol_rate(const Values& v, Draft& d)
{
    // Filled by the first pass, which names the slow directions, and read by the second, which
    // words their caps; an empty entry is a direction with nothing to report.
    std::optional<SymbolRateCap> caps[std::size(Directions)];
    for (std::size_t i = 0; i < std::size(Directions); ++i) {
        const Direction& dir = Directions[i];
        const auto cap = line_cap(v, dir);
        // 3200 and 3429 are good enough and are skipped; the four lower rates of the table are
        // reported.
        if (!cap || cap->symbols >= FullSymbolRate)
            continue;
        caps[i] = cap;
        d.put(d.empty() ? "symbol rate " : ", ").put(dir.name).put(" ").put(v.shown(SymbolRateRow, dir.slot));
        d.put(" (").put(v.shown(NegotiationRow, dir.slot)).put(")");
    }
    if (d.empty())
        return false;
    d.put(": ");
    for (std::size_t i = 0; i < std::size(Directions); ++i) {
        // When both directions share a symbol rate the cap is stated once. TX 2400 with RX 3000
        // gives two clauses, with 21600 and 28800.
        if (!caps[i] || (i != 0 && caps[0] && caps[0]->symbols == caps[i]->symbols))
            continue;
        // The comma is needed only after a TX clause; RX alone starts the sentence with "at".
        d.put(i != 0 && caps[0] ? ", at " : "at ").number(static_cast<long long>(caps[i]->symbols));
        d.put(" symbols/s the line allows at most ").number(static_cast<long long>(caps[i]->rate));
    }
    d.put("; a good line keeps 3200 symbols/s or more");
    d.item(SymbolRateRow);
    d.item(NegotiationRow);
    d.weigh(FindingWeight::Warning);
    return true;
}

bool rate_held_down(const Values& v, Draft& d)
{
    for (const Direction& dir : Directions) {
        const auto cap = line_cap(v, dir);
        const auto last = v.number(dir.rateRow, Slot::First);
        // At 3200 symbols/s the cap is 31200: a last rate of 26400 plus 4800 just reaches it and
        // is reported, 28800 plus 4800 exceeds it and is not. line_cap has already refused rates
        // above the cap, so the sum cannot overflow.
        if (!cap || !last || *last + HeldDownBy > cap->rate)
            continue;
        d.separate(", ").put(dir.name).put(" ran ").put(v.shown(dir.rateRow, Slot::First));
        d.put(" where ").number(static_cast<long long>(cap->symbols)).put(" symbols/s allows ").number(static_cast<long long>(cap->rate));
        d.item(dir.rateRow);
        d.item(SymbolRateRow);
    }
    return d.conclude(": noise or distortion held the rate down", FindingWeight::Warning);
}

bool call_waiting(const Values& v, Draft& d)
{
    // The line-failure test also guarantees that there is a cause, which put_cause relies on
    // below.
    if (!v.above_zero(CallWaitingRow) || !v.line_failure())
        return false;
    d.put("call waiting events ").put(v.shown(CallWaitingRow)).put(" on a call ended by ");
    d.item(CallWaitingRow);
    put_cause(d, v);
    d.put(": the call-waiting tone most likely dropped the call");
    d.weigh(FindingWeight::Failure);
    return true;
}

bool v34_connection(const Values& v, Draft& d)
{
    const auto tx = v.number(NegotiationRow, Slot::First);
    const auto rx = v.number(NegotiationRow, Slot::Second);
    // One direction on V.34 is enough, provided neither is on a 56k modulation: 0x0C one way with
    // 0x0E the other is a V.90 call and gives no finding.
    if ((tx != V34 && rx != V34) || contains(DigitalLineModulations, tx) || contains(DigitalLineModulations, rx))
        return false;
    d.put("V.34 connection (TX/RX negotiation ").put(v.shown(NegotiationRow, Slot::First)).put("/");
    d.put(v.shown(NegotiationRow, Slot::Second));
    d.put("): a V.90 call needs a digital server line and a single analog-to-digital conversion on the way;"
          " exchanges in between (PBXs, pair-gain systems) force V.34");
    d.item(NegotiationRow);
    d.weigh(FindingWeight::Note);
    return true;
}

// A rule returns true when its draft is to be kept; on false, whatever it wrote is discarded.
struct Rule {
    const char* id;
    bool (*apply)(const Values&, Draft&);
};

// The order matters twice: it ranks findings of equal weight, and RuleIds lists the ids in it.
constexpr Rule Rules[] = {
    {"receive_level", receive_level},
    {"line_got_worse", line_got_worse},
    {"error_control", error_control},
    {"who_ended", who_ended},
    {"no_error_control", no_error_control},
    {"chars_lost", chars_lost},
    {"symbol_rate", symbol_rate},
    {"rate_held_down", rate_held_down},
    {"call_waiting", call_waiting},
    {"v34_connection", v34_connection},
};
// RuleCount is declared apart from this table, so a rule added or removed here must change it too.
static_assert(std::size(Rules) == RuleCount);

} // namespace

// Built at compile time from the table, so the ids are there before any dynamic initialization
// runs and cannot drift from the rules.
constinit const std::array<const char*, RuleCount> RuleIds = [] {
    std::array<const char*, RuleCount> ids{};
    for (std::size_t i = 0; i < RuleCount; ++i)
        ids[i] = Rules[i].id;
    return ids;
}();

std::string_view weight_name(FindingWeight weight)
{
    // Indexed by the enumerator's value, so the names must keep the order of FindingWeight.
    constexpr std::string_view Names[] = {"failure", "warning", "note"};
    return Names[static_cast<std::size_t>(weight)];
}

void find_findings(const DecodeSlots& slots, Findings& out)
{
    const Values values(slots);
    out.count = 0;
    for (const Rule& rule : Rules) {
        // Each rule writes directly into the next free place. A rule that does not apply leaves
        // count alone, and the next rule takes the same place; entries from count on are therefore
        // not findings.
        Finding& f = out.list[out.count];
        // Clears what a refused draft or an earlier call left here; the rows and the weight would
        // otherwise carry over, since Draft adds to them.
        f = Finding{};
        f.rule = rule.id;
        Draft draft(f);
        if (rule.apply(values, draft))
            ++out.count;
    }
    // By weight, then in rule order; std::sort, since a stable sort may take
    // memory for its work.
    const auto rank = [](const Finding& f) {
        const auto rule = std::find_if(std::begin(Rules), std::end(Rules), [&](const Rule& r) { return r.id == f.rule; });
        // A rule yields at most one finding, so no two ranks are equal and the unstable sort still
        // has one possible result. A Failure from a late rule comes before a Warning from the
        // first.
        return std::pair(f.weight, rule - std::begin(Rules));
    };
    std::sort(out.list.begin(), out.list.begin() + static_cast<std::ptrdiff_t>(out.count),
              [&](const Finding& a, const Finding& b) { return rank(a) < rank(b); });
}
