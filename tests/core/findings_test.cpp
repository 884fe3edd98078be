/*
 * Checks the rules that turn decoded values into findings, and each form the findings are written
 * in: text lines, a table cell, a CSV field and JSON. Most tests take a short string of key=value
 * pairs, decode it into slots with slots_of, run find_findings on them and compare the outcome.
 * The expected texts are spelled out in full or built from the shared constants, so a changed
 * wording in a rule has to be changed here as well. Keys and values in the pairs are hexadecimal,
 * while the finding texts show most numbers in decimal.
 */
#include "findings.h"
#include "findings_text.h"
#include "json_findings.h"
#include "key_table.h"
#include "row_numbers.h"
#include "string_output.h"
#include "value_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The slots of a decode of the given space-separated key=value pairs.
std::unique_ptr<DecodeSlots> slots_of(const std::string& pairs)
{
    auto slots = std::make_unique<DecodeSlots>();
    // The value text passed to decode_value below is a temporary that lives for that one
    // statement, so verbatim values must be copied rather than pointed to.
    slots->copyVerbatim = true;
    std::istringstream in(pairs);
    std::string pair;
    // Pairs are split at white space, so a value cannot hold a blank here. An empty string leaves
    // the slots as they were created.
    while (in >> pair) {
        const auto equals = pair.find('=');
        // The key is read in base 16: "10" is key 0x10, not ten. A key that does not start as a
        // hex number makes stoul throw and ends the test.
        const auto key = static_cast<std::uint32_t>(std::stoul(pair.substr(0, equals), nullptr, 16));
        const auto hit = lookup_key(key);
        // ADD_FAILURE does not leave the function, so the pairs after an unknown key are still
        // decoded.
        if (!hit)
            ADD_FAILURE() << "unknown key in " << pair;
        else
            decode_value(*slots, key, hit->row, hit->slot, pair.substr(equals + 1).c_str());
    }
    return slots;
}

// Each finding as "rule: text [item ids]".
std::vector<std::string> findings_of(const std::string& pairs)
{
    Findings findings;
    // The slots are gone after this statement, so the findings read below must not point into
    // them.
    find_findings(*slots_of(pairs), findings);
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        std::string line = std::string(f.rule) + ": " + f.text + " [";
        // The items of a finding are row indexes into KeyTable; their ids are joined by commas in
        // the order the rule gave them.
        for (std::size_t i = 0; i < f.itemCount; ++i)
            line += (i ? "," : "") + std::string(KeyTable[f.items[i]].id);
        out.push_back(line + "]");
    }
    return out;
}

// A row has up to two slots, each filled by its own key: 40=0 44=80 gives 0x00 in the first slot
// and 0x80 in the second. A value that is NA, unset, unknown or not numeric must give no number at
// all, which the optional keeps apart from a real 0.
TEST(RowNumbers, ReadTheNumberBehindTheShownValue)
{
    // Rows are given by position, so these cases depend on the order of the table. In 60=5D 60=7
    // the later pair wins: the known cause before it must not remain readable.
    const struct { const char* pairs; std::size_t row; Slot slot; std::optional<std::uint32_t> number; } cases[] = {
        {"10=2F", 5, Slot::Second, 47},
        {"10=30", 5, Slot::Second, std::nullopt},   // NA: above the row's limit
        {"11=1F", 5, Slot::Second, std::nullopt},   // unset
        {"52=FFFFFFFF", 30, Slot::First, 4294967295u},
        {"60=5D", 34, Slot::First, 0x5D},
        {"60=5D 60=7", 34, Slot::First, std::nullopt},   // no such cause
        {"40=0 44=80", 24, Slot::First, 0x00},
        {"40=0 44=80", 24, Slot::Second, 0x80},
        {"20=C 21=85", 15, Slot::Second, 0x85},
        {"0=10", 0, Slot::First, std::nullopt},      // a revision is no number
        {"FF=12", 36, Slot::First, std::nullopt},    // nor a verbatim text
    };
    for (const auto& c : cases)
        EXPECT_EQ(slot_number(*slots_of(c.pairs), c.row, c.slot), c.number) << c.pairs;
}

// One input and the complete list of findings expected from it, in order; an empty list says that
// no rule may speak.
struct FindingsCase {
    const char* pairs;
    std::vector<std::string> findings;
};

// googletest finds this by argument type, so it has to stand in the namespace of FindingsCase. It
// makes a failing case show its pairs.
void PrintTo(const FindingsCase& c, std::ostream* out) { *out << '"' << c.pairs << '"'; }

class FindingsTest : public testing::TestWithParam<FindingsCase> {};

// Whole lists are compared, so an extra finding, a missing one or a changed order fails as much as
// a wrong text.
TEST_P(FindingsTest, GivesTheFindingsOfTheRules)
{
    EXPECT_EQ(findings_of(GetParam().pairs), GetParam().findings) << GetParam().pairs;
}

// This is the text for exactly 10=2B (0x2B is 43), the weakest level that still counts as weak.
constexpr const char* Weak = "receive_level: receive level -43 dBm: a weak signal (-25 to -43 dBm), expect a lower speed"
                             " [signal_power_tx_rx]";
// One step further, for 10=2C: 0x2C is 44, the first level below the limit.
constexpr const char* Deaf = "receive_level: receive level -44 dBm: below the -43 dBm that receivers are specified to"
                             " hear [signal_power_tx_rx]";
// The tails from here to HeldDown follow the part of a text that changes with the values. Each
// starts with its own colon or semicolon, so the cases put nothing between.
constexpr const char* Worse = ": the line got worse during the call";
constexpr const char* Noisy = ": line noise or protocol errors cost throughput";
// Unlike the tails before it, this one also holds the item list, which is the same for either
// direction.
constexpr const char* GoodLine = "; a good line keeps 3200 symbols/s or more [symbol_rate_tx_rx,negotiation_tx_rx]";
// The item list is left out, because it differs by direction and because
// EachSymbolRateAtAndBelowItsCap compares this text without items.
constexpr const char* HeldDown = ": noise or distortion held the rate down";
// This holds when both directions negotiated V.34. With only one of them known the text says NA
// for the other, and that case is written out in full.
constexpr const char* V34Note = "v34_connection: V.34 connection (TX/RX negotiation V.34/V.34): a V.90 call needs a digital server line"
                                " and a single analog-to-digital conversion on the way; exchanges in between (PBXs,"
                                " pair-gain systems) force V.34 [negotiation_tx_rx]";

constexpr const char* CarrierLost = "who_ended: termination cause 0x3C (Carrier Lost): a line or signal failure"
                                    " ended the call [termination_cause]";
constexpr const char* HangUp = "who_ended: termination cause 0x51 (Dte Hangup Command): a normal end by the user or"
                               " the computer [termination_cause]";

// The first parameter is a std::string so that the + joins texts; two plain literals cannot be
// added.
std::string s(std::string a, const char* b = "", const char* c = "") { return a + b + c; }

// The value is the level without its minus sign: 0x18 is -24 dBm and gives nothing, 0x19 is -25
// and starts the weak range, 0x2B is -43 and ends it. From 0x30 the value is NA, so 0x2F is the
// lowest level that can be judged.
INSTANTIATE_TEST_SUITE_P(ReceiveLevel, FindingsTest, testing::Values(
    FindingsCase{"10=18", {}},   // -24 dBm
    FindingsCase{"10=19", {"receive_level: receive level -25 dBm: a weak signal (-25 to -43 dBm), expect a lower"
                           " speed [signal_power_tx_rx]"}},
    FindingsCase{"10=2B", {Weak}},
    FindingsCase{"10=2C", {Deaf}},
    FindingsCase{"10=2F", {"receive_level: receive level -47 dBm: below the -43 dBm that receivers are specified to"
                           " hear [signal_power_tx_rx]"}},
    FindingsCase{"10=30", {}},   // NA: no level to judge
    FindingsCase{"11=1F", {}}));   // the TX level alone

// Keys 34 and 35 hold the last TX and RX rates, 26 and 27 the initial ones; 7080 is 28800 and 6720
// is 26400. A drop needs both rates of one direction, so a missing or NA initial rate gives
// nothing. In a pair of counts one above zero is enough, also when only the granted count is set,
// and an absent partner shows as NA. However many signs there are, they share a single finding,
// with the items in the order of the parts.
INSTANTIATE_TEST_SUITE_P(LineGotWorse, FindingsTest, testing::Values(
    FindingsCase{"34=7080 26=7080 35=7080 27=7080", {}},   // 28800 throughout
    FindingsCase{"34=7080 26=6720", {}},                   // went up
    FindingsCase{"34=6720", {}},                           // no initial rate
    FindingsCase{"34=6720 26=7080", {s("line_got_worse: TX data rate 26400 from 28800", Worse, " [tx_data_rate_last_init]")}},
    FindingsCase{"35=6720 27=7080", {s("line_got_worse: RX data rate 26400 from 28800", Worse, " [rx_data_rate_last_init]")}},
    FindingsCase{"34=6720 26=FFFF", {}},                   // initial rate NA
    FindingsCase{"31=0 32=0 33=0 36=0 37=0", {}},
    FindingsCase{"31=3", {s("line_got_worse: carrier rate renegotiations 3", Worse, " [rate_reneg_count]")}},
    FindingsCase{"32=2 33=1", {s("line_got_worse: retrains requested/granted 2/1", Worse, " [retrains_requested_granted]")}},
    FindingsCase{"32=0 33=1", {s("line_got_worse: retrains requested/granted 0/1", Worse, " [retrains_requested_granted]")}},
    FindingsCase{"36=1", {s("line_got_worse: renegotiations requested/granted 1/NA", Worse, " [renegs_requested_granted]")}},
    FindingsCase{"34=6720 26=7080 35=5DC0 27=7080 32=1 33=1",
                 {s("line_got_worse: TX data rate 26400 from 28800, RX data rate 24000 from 28800, retrains"
                    " requested/granted 1/1", Worse, " [tx_data_rate_last_init,rx_data_rate_last_init,retrains_requested_granted]")}},
    FindingsCase{"34=1 26=FA00 35=1 27=FA00 31=FF 32=FF 33=FF 36=FF 37=FF",
                 {s("line_got_worse: TX data rate 1 from 64000, RX data rate 1 from 64000, carrier rate renegotiations"
                    " 255, retrains requested/granted 255/255, renegotiations requested/granted 255/255", Worse,
                    " [tx_data_rate_last_init,rx_data_rate_last_init,rate_reneg_count,retrains_requested_granted,"
                    "renegs_requested_granted]")}}));

// Counts of zero give nothing, and neither does 43=100, a count of 256 that is read as NA. Cause
// 0x5D speaks for two rules at once: error_control names the retransmission limit and who_ended
// the failure. When error counts are present too, they and the cause share one error_control
// finding, joined by a semicolon, and the cause's item comes last.
INSTANTIATE_TEST_SUITE_P(ErrorControl, FindingsTest, testing::Values(
    FindingsCase{"42=0 43=0 58=0 59=0", {}},
    FindingsCase{"43=1", {s("error_control: error-control NAKs 1", Noisy, " [ec_naks_received]")}},
    FindingsCase{"42=1", {s("error_control: TX timeouts 1", Noisy, " [ec_timeouts_tx]")}},
    FindingsCase{"58=0 59=2", {s("error_control: TX/RX I-frame errors 0/2", Noisy, " [iframe_error_count_tx_rx]")}},
    FindingsCase{"43=100", {}},   // NA
    FindingsCase{"43=3 42=2", {s("error_control: error-control NAKs 3, TX timeouts 2", Noisy, " [ec_naks_received,ec_timeouts_tx]")}},
    FindingsCase{"60=5D", {"error_control: termination cause 0x5D (n400 exceeded), the retransmission limit: the line"
                           " was too disturbed to carry on [termination_cause]",
                           "who_ended: termination cause 0x5D (n400 exceeded): a line or signal failure ended the call"
                           " [termination_cause]"}},
    FindingsCase{"43=3 60=5D", {s("error_control: error-control NAKs 3", Noisy, "; termination cause 0x5D (n400"
                                  " exceeded), the retransmission limit: the line was too disturbed to carry on"
                                  " [ec_naks_received,termination_cause]"),
                                "who_ended: termination cause 0x5D (n400 exceeded): a line or signal failure ended"
                                " the call [termination_cause]"}}));

// One or more causes for each wording the rule can give; 0x51 and 0x0C share one. The code is
// shown with at least two digits, so 60=C reads 0x0C. Causes 0 and 2 are given no finding.
INSTANTIATE_TEST_SUITE_P(WhoEnded, FindingsTest, testing::Values(
    FindingsCase{"60=51", {"who_ended: termination cause 0x51 (Dte Hangup Command): a normal end by the user or the"
                           " computer [termination_cause]"}},
    FindingsCase{"60=C", {"who_ended: termination cause 0x0C (NMS initiated Redial): a normal end by the user or the"
                          " computer [termination_cause]"}},
    FindingsCase{"60=5F", {"who_ended: termination cause 0x5F (Disconnect Frame Received): a normal end by the remote"
                           " side [termination_cause]"}},
    FindingsCase{"60=3C", {"who_ended: termination cause 0x3C (Carrier Lost): a line or signal failure ended the call"
                           " [termination_cause]"}},
    FindingsCase{"60=3E", {"who_ended: termination cause 0x3E (No Modulationin Common): no common ground with the"
                           " remote modem or protocol [termination_cause]"}},
    FindingsCase{"60=2F", {"who_ended: termination cause 0x2F (No Dial Tone): the call never connected"
                           " [termination_cause]"}},
    FindingsCase{"60=2B", {"who_ended: termination cause 0x2B (Extension Phone Off Hook): a shared line at home ended"
                           " the call [termination_cause]"}},
    FindingsCase{"60=14", {"who_ended: termination cause 0x14 (Power Loss): the local modem ended the call"
                           " [termination_cause]"}},
    FindingsCase{"60=18", {"who_ended: termination cause 0x18 (Automatic Leased Line Restoral): leased-line restoral"
                           " [termination_cause]"}},
    FindingsCase{"60=0", {}}, FindingsCase{"60=2", {}},
    FindingsCase{"60=7", {}}));   // no such cause: the row is not reported

// Expected only when a line or signal failure meets protocol Disable/none; 60=51 40=0 and 40=0
// alone do not bring it up.
constexpr const char* NoEc = "no_error_control: termination cause 0x3C (Carrier Lost) with protocol Disable/none:"
                             " the cause may be only the remote hanging up (without error control a modem cannot"
                             " tell) [termination_cause,protocol_compression]";
// This needs a count above zero as well as the failure. It comes before NoEc in a list because it
// is a failure and NoEc is a note.
constexpr const char* CallWaitingDrop = "call_waiting: call waiting events 1 on a call ended by termination cause 0x3C"
                                        " (Carrier Lost): the call-waiting tone most likely dropped the call"
                                        " [call_waiting_count,termination_cause]";

// The rules that rest on a line or signal failure: no error control, call waiting.
INSTANTIATE_TEST_SUITE_P(OnALineFailure, FindingsTest, testing::Values(
    FindingsCase{"60=3C 40=0", {CarrierLost, NoEc}},
    FindingsCase{"60=3C 40=1", {CarrierLost}},
    FindingsCase{"60=51 40=0", {HangUp}},
    FindingsCase{"40=0", {}},
    FindingsCase{"61=1 60=3C", {CarrierLost, CallWaitingDrop}},
    FindingsCase{"61=0 60=3C", {CarrierLost}},
    FindingsCase{"61=1 60=51", {HangUp}},
    FindingsCase{"61=1", {}},
    FindingsCase{"61=1 60=3C 40=0", {CarrierLost, CallWaitingDrop, NoEc}}));

// Both directions share one finding, and one count above zero is enough: 55=C is 12 characters,
// shown as 0/12. A direction without a value is shown as NA, not as 0.
INSTANTIATE_TEST_SUITE_P(CharsLost, FindingsTest, testing::Values(
    FindingsCase{"54=0 55=0", {}},
    FindingsCase{"54=0 55=C", {"chars_lost: characters lost (data overrun) TX/RX 0/12: flow control, most likely on the"
                               " computer's side [chars_lost_tx_rx]"}},
    FindingsCase{"54=1", {"chars_lost: characters lost (data overrun) TX/RX 1/NA: flow control, most likely on the"
                          " computer's side [chars_lost_tx_rx]"}}));

// Keys 20 and 21 hold the TX and RX modulation (C is V.34, E is V.90), 22 and 23 the symbol rates.
// A direction is reported when its symbol rate is in the table of caps and below 3200, its
// modulation is one of these two, and neither its last nor its initial data rate exceeds the cap.
// For example BB8 is 3000 with cap 28800: a last rate of 7080 (28800) fits, while 79E0 (31200)
// silences the rule.
INSTANTIATE_TEST_SUITE_P(SymbolRate, FindingsTest, testing::Values(
    FindingsCase{"20=C 21=C 22=C80 23=C80", {V34Note}},
    FindingsCase{"20=C 21=C 22=BB8 23=C80", {s("symbol_rate: symbol rate TX 3000 (V.34): at 3000 symbols/s the line"
                                              " allows at most 28800", GoodLine), V34Note}},
    FindingsCase{"20=E 21=E 22=C80 23=960", {s("symbol_rate: symbol rate RX 2400 (V.90 Issue 1 (asymmetric)): at 2400"
                                              " symbols/s the line allows at most 21600", GoodLine)}},
    FindingsCase{"20=C 21=C 22=BB8 23=960", {s("symbol_rate: symbol rate TX 3000 (V.34), RX 2400 (V.34): at 3000"
                                              " symbols/s the line allows at most 28800, at 2400 symbols/s the line"
                                              " allows at most 21600", GoodLine), V34Note}},
    // One symbol rate both ways: its cap once.
    FindingsCase{"20=C 21=C 22=AB7 23=AB7", {s("symbol_rate: symbol rate TX 2743 (V.34), RX 2743 (V.34): at 2743"
                                              " symbols/s the line allows at most 26400", GoodLine), V34Note}},
    // A rate at its cap agrees with it.
    FindingsCase{"20=C 21=C 22=BB8 34=7080 26=7080", {s("symbol_rate: symbol rate TX 3000 (V.34): at 3000"
                                                       " symbols/s the line allows at most 28800", GoodLine), V34Note}},
    // A rate above the cap, last or initial, disagrees with it: no cap is quoted.
    FindingsCase{"20=C 21=C 22=BB8 34=79E0", {V34Note}},
    FindingsCase{"20=C 21=C 22=BB8 34=7080 26=79E0",
                 {s("line_got_worse: TX data rate 28800 from 31200", Worse, " [tx_data_rate_last_init]"), V34Note}},
    FindingsCase{"20=C 21=C 23=960 35=6270", {V34Note}},
    // The other direction's rate is not this one's.
    FindingsCase{"20=C 21=E 22=BB8 35=C5AB", {s("symbol_rate: symbol rate TX 3000 (V.34): at 3000 symbols/s the"
                                               " line allows at most 28800", GoodLine)}},
    // No V.34 symbol rate: nothing to say of the line.
    FindingsCase{"20=C 21=C 22=0 23=0", {V34Note}},
    FindingsCase{"20=C 21=C 22=C1C", {V34Note}},     // 3100
    FindingsCase{"20=E 21=E 22=C80 23=1F40 35=C5AB", {}},  // 8000: the 56k side
    FindingsCase{"20=C 21=C 22=FFFF", {V34Note}},    // NA
    // A fixed-rate modulation's symbol rate says nothing about the line.
    FindingsCase{"20=B 21=B 22=960 23=960", {}},
    FindingsCase{"20=B 21=B 22=960 34=12C0", {}},
    FindingsCase{"22=BB8 23=960 34=4B00", {}}));   // the modulation unknown

// The limit lies two steps of 2400 below the cap: at 3200 symbols/s the cap is 31200, so 6720
// (26400) is just reported and 6721 (26401) is not. Unlike symbol_rate, this rule also speaks at
// 3200 and above. When both directions are held down they share one finding, and
// symbol_rate_tx_rx, which both rest on, is listed once.
INSTANTIATE_TEST_SUITE_P(RateHeldDown, FindingsTest, testing::Values(
    FindingsCase{"20=C 21=C 22=C80 34=5DC0", {s("rate_held_down: TX ran 24000 where 3200 symbols/s allows 31200",
                                               HeldDown, " [tx_data_rate_last_init,symbol_rate_tx_rx]"), V34Note}},
    FindingsCase{"20=C 21=C 22=C80 34=6720", {s("rate_held_down: TX ran 26400 where 3200 symbols/s allows 31200",
                                               HeldDown, " [tx_data_rate_last_init,symbol_rate_tx_rx]"), V34Note}},
    FindingsCase{"20=C 21=C 22=C80 34=6721", {V34Note}},   // 26401: less than two steps below
    FindingsCase{"20=C 21=C 23=D65 35=6D60", {s("rate_held_down: RX ran 28000 where 3429 symbols/s allows 33600",
                                               HeldDown, " [rx_data_rate_last_init,symbol_rate_tx_rx]"), V34Note}},
    FindingsCase{"20=C 21=C 22=C80 23=BB8 34=5DC0 35=4B00 27=7080",
                 {s("line_got_worse: RX data rate 19200 from 28800", Worse, " [rx_data_rate_last_init]"),
                  s("symbol_rate: symbol rate RX 3000 (V.34): at 3000 symbols/s the line allows at most 28800", GoodLine),
                  s("rate_held_down: TX ran 24000 where 3200 symbols/s allows 31200, RX ran 19200 where 3000"
                    " symbols/s allows 28800", HeldDown,
                    " [tx_data_rate_last_init,symbol_rate_tx_rx,rx_data_rate_last_init]"),
                  V34Note}},
    // Only the last rate counts as held down; an initial rate above the cap
    // says the values do not fit the table.
    FindingsCase{"20=C 21=C 22=C80 26=5DC0", {V34Note}},
    FindingsCase{"20=C 21=C 22=C80 34=5DC0 26=8340",
                 {s("line_got_worse: TX data rate 24000 from 33600", Worse, " [tx_data_rate_last_init]"), V34Note}},
    FindingsCase{"20=C 21=C 22=0 34=960", {V34Note}},
    FindingsCase{"20=E 21=E 23=1F40 35=7D00", {}},
    FindingsCase{"20=B 21=B 22=960 34=960", {}}));

// One direction known to be V.34 is enough when the other is unknown, but V.90 in either direction
// of the pair, as in 20=C 21=E, means there is nothing to explain.
INSTANTIATE_TEST_SUITE_P(V34Connection, FindingsTest, testing::Values(
    FindingsCase{"20=C 21=C", {V34Note}},
    FindingsCase{"20=C", {"v34_connection: V.34 connection (TX/RX negotiation V.34/NA): a V.90 call needs a digital"
                          " server line and a single analog-to-digital conversion on the way; exchanges in between"
                          " (PBXs, pair-gain systems) force V.34 [negotiation_tx_rx]"}},
    FindingsCase{"20=C 21=E", {}},   // a V.90 call
    FindingsCase{"20=B 21=B", {}}));

// A failure before a warning before a note; rules in their order within a weight.
INSTANTIATE_TEST_SUITE_P(Order, FindingsTest, testing::Values(
    FindingsCase{"", {}},
    FindingsCase{"20=C 21=C 43=1 60=51 10=2C",
                 {Deaf, s("error_control: error-control NAKs 1", Noisy, " [ec_naks_received]"),
                  "who_ended: termination cause 0x51 (Dte Hangup Command): a normal end by the user or the computer"
                  " [termination_cause]",
                  V34Note}},
    FindingsCase{"10=2B 60=2F", {"who_ended: termination cause 0x2F (No Dial Tone): the call never connected"
                                 " [termination_cause]", Weak}}));

// Gives a number the way slots_of reads it, without a 0x prefix: 3000 becomes BB8.
std::string hex(std::uint32_t n)
{
    std::ostringstream out;
    out << std::hex << std::uppercase << n;
    return out.str();
}

// Each V.34 symbol rate with its last data rate at its cap, one step of 2400
// below, two steps below and one above, each way: the cap is quoted below
// 3200 symbols/s while no rate exceeds it, the rate is held down from two
// steps on, and a rate above the cap silences both.
TEST(Findings, EachSymbolRateAtAndBelowItsCap)
{
    // The highest data rate for each symbol rate, written out here rather than taken from the
    // rules, so that a wrong entry there shows.
    const struct { std::uint32_t symbols, cap; } caps[] = {
        {2400, 21600}, {2743, 26400}, {2800, 26400}, {3000, 28800}, {3200, 31200}, {3429, 33600},
    };
    // Each way pairs the symbol rate key with the key of the last data rate in the same direction;
    // mixing them would test one direction against the other's rate.
    const struct { const char* name; const char* symbolKey; const char* rateKey; } ways[] = {
        {"TX", "22", "34"}, {"RX", "23", "35"},
    };
    for (const auto& c : caps) {
        for (const auto& way : ways) {
            // For 3000 symbols/s these are 28800, 26400, 24000 and 31200. Only the third is held
            // down, and only the last does not fit the cap.
            const struct { std::uint32_t rate; bool held; bool fits; } steps[] = {
                {c.cap, false, true}, {c.cap - 2400, false, true}, {c.cap - 4800, true, true},
                {c.cap + 2400, false, false},
            };
            for (const auto& step : steps) {
                // Both directions are set to V.34, so v34_connection is expected in every round.
                // No initial rate is given, which keeps line_got_worse out of the lists.
                const std::string pairs = std::string("20=C 21=C ") + way.symbolKey + "=" + hex(c.symbols) + " " +
                                          way.rateKey + "=" + hex(step.rate);
                Findings findings;
                find_findings(*slots_of(pairs), findings);
                // Both lists are filled together, so one index finds a rule and its text.
                std::vector<std::string> rules, texts;
                for (const Finding& f : findings) {
                    rules.emplace_back(f.rule);
                    texts.emplace_back(f.text);
                }
                std::vector<std::string> want;
                const std::string capText = std::to_string(c.cap);
                const std::string quoted = "at " + std::to_string(c.symbols) + " symbols/s the line allows at most " + capText;
                const std::string held = std::string(way.name) + " ran " + std::to_string(step.rate) + " where " +
                                         std::to_string(c.symbols) + " symbols/s allows " + capText + HeldDown;
                // The cap is quoted only below 3200 symbols/s, so the rows for 3200 and 3429 never
                // expect this rule.
                if (step.fits && c.symbols < 3200)
                    want.emplace_back("symbol_rate");
                if (step.held)
                    want.emplace_back("rate_held_down");
                // As a note it comes after the two warnings, so it is added last.
                want.emplace_back("v34_connection");
                EXPECT_EQ(rules, want) << pairs;
                // Texts are compared only when the rules match; otherwise the failure above has
                // already told what went wrong.
                for (std::size_t i = 0; i < rules.size() && rules == want; ++i) {
                    if (rules[i] == "symbol_rate") {
                        // The quoted cap stands in the middle of a longer text, so it is searched
                        // for, while the held-down text below must match as a whole.
                        EXPECT_NE(texts[i].find(quoted), std::string::npos) << texts[i];
                    } else if (rules[i] == "rate_held_down") {
                        EXPECT_EQ(texts[i], held);
                    }
                }
            }
        }
    }
}

// The weight of every rule's findings, and where a rule weighs its finding
// by what it found, each weight it gives.
TEST(Findings, EachFindingHasItsWeight)
{
    // Two rules weigh by what they found as well as by name: 10=2C is a failure and 10=2B a
    // warning, 43=1 a warning and 60=5D a failure. who_ended has both failures and notes,
    // depending on the cause.
    const struct { const char* pairs; const char* rule; FindingWeight weight; } cases[] = {
        {"10=2C", "receive_level", FindingWeight::Failure},
        {"10=2B", "receive_level", FindingWeight::Warning},
        {"34=6720 26=7080", "line_got_worse", FindingWeight::Warning},
        {"43=1", "error_control", FindingWeight::Warning},
        {"60=5D", "error_control", FindingWeight::Failure},
        {"60=3C", "who_ended", FindingWeight::Failure},
        {"60=51", "who_ended", FindingWeight::Note},
        {"60=5F", "who_ended", FindingWeight::Note},
        {"60=18", "who_ended", FindingWeight::Note},
        {"60=2F", "who_ended", FindingWeight::Failure},
        {"60=3C 40=0", "no_error_control", FindingWeight::Note},
        {"55=C", "chars_lost", FindingWeight::Warning},
        {"20=C 22=960", "symbol_rate", FindingWeight::Warning},
        {"20=C 22=C80 34=5DC0", "rate_held_down", FindingWeight::Warning},
        {"60=3C 61=1", "call_waiting", FindingWeight::Failure},
        {"20=C 21=C", "v34_connection", FindingWeight::Note},
    };
    std::set<std::string> rules;
    for (const auto& c : cases) {
        Findings findings;
        find_findings(*slots_of(c.pairs), findings);
        // One input can set off several rules, as 60=5D does, so the finding is looked up by its
        // rule and not by position. The string_view makes this a comparison of text, not of
        // pointers.
        const auto found = std::find_if(findings.begin(), findings.end(),
                                        [&](const Finding& f) { return std::string_view(f.rule) == c.rule; });
        // This has to stop the test, because the next line reads through the iterator.
        ASSERT_NE(found, findings.end()) << c.pairs;
        EXPECT_EQ(found->weight, c.weight) << c.pairs;
        rules.insert(c.rule);
    }
    // The set counts each rule once however many cases it has, so a rule added without a case here
    // fails the test.
    EXPECT_EQ(rules.size(), RuleCount);
    const std::pair<FindingWeight, const char*> names[] = {
        {FindingWeight::Failure, "failure"}, {FindingWeight::Warning, "warning"}, {FindingWeight::Note, "note"},
    };
    for (const auto& [weight, name] : names)
        EXPECT_EQ(weight_name(weight), name);
}

// Ids are compared as text, each pair once. Two rules under one id could not be told apart in the
// JSON, nor counted separately in the test above.
TEST(Findings, EveryRuleHasItsOwnId)
{
    for (std::size_t i = 0; i < RuleCount; ++i)
        for (std::size_t j = i + 1; j < RuleCount; ++j)
            EXPECT_STRNE(RuleIds[i], RuleIds[j]);
}

// What a writer is told, and the lines written between, in order.
// Feeds writer two reports: one with rows and a message, one without rows.
void feed_two_reports(ReportWriter& writer, const DecodeSlots& slots)
{
    // Only the numbers are set, which is all that tells the two reports apart.
    ReportHead first, second;
    first.number = 1;
    second.number = 2;
    writer.begin_report(first);
    writer.message(std::vector<std::string_view>{"unrecognized key 7!"}, 3);
    // Row 5 is the signal power and row 34 the termination cause, the rows that the slots of the
    // test below fill. The ASSERT in the loop leaves only this function, not the test that called
    // it.
    for (std::size_t row : {std::size_t{5}, std::size_t{34}}) {
        ReportRow r;
        ASSERT_TRUE(report_row(slots, row, r));
        writer.row(r, slots);
    }
    writer.end_report(first);
    writer.begin_report(second);
    writer.end_report(second);
    writer.end_input(2);
}

// The findings stand under the rows of the report they belong to, on the
// text writer's own output; a report without rows has none, whatever the
// one before had.
TEST(TextWithFindings, WritesTheFindingsUnderTheRows)
{
    // Gives one failure and one note, so the order of the lines is checked along with their place.
    const auto slots = slots_of("10=2C 60=51");
    StringOutput plainOut("> ");
    TextReportWriter plain(plainOut);
    // The same calls go to a plain writer first, and its output is the base of the expected text.
    // This way the test does not depend on how rows and messages are laid out.
    feed_two_reports(plain, *slots);
    StringOutput out("> ");
    TextWithFindings<TextReportWriter> writer(out);
    feed_two_reports(writer, *slots);

    // The two lines may appear once only: a repeat under the second report, which has no rows,
    // would make the text longer than expected.
    EXPECT_EQ(out.text(), plainOut.text() +
                              "> Finding (failure): receive level -44 dBm: below the -43 dBm that receivers are specified to hear\n"
                              "> Finding (note): termination cause 0x51 (Dte Hangup Command): a normal end by the user or the "
                              "computer\n");
    // Shows that the plain writer did write the rows; with an empty base the comparison above
    // would say nothing about them.
    EXPECT_NE(plainOut.text().find("Termination Cause"), std::string::npos);
    EXPECT_FALSE(writer.wants_line_numbers());
    EXPECT_TRUE(TextWithFindings<ReportsTextWriter>(out).wants_line_numbers());
}

// The Why cell counts failures and warnings, not notes, and names the
// heaviest finding with its weight; the CSV field has every finding a line,
// its weight at its head.
TEST(FindingsText, CellCountsFailuresAndWarningsFieldListsAll)
{
    // The cell and field texts are beginnings, not whole results. In the last case a failure, a
    // warning and a note are found: the cell counts 2 and names the failure, and the field starts
    // with the failure and then the warning.
    const struct { const char* pairs; const char* cell; const char* field; } cases[] = {
        {"", "0", ""},
        {"20=C 21=C", "0: note: V.34 connection (TX/RX negotiation V.34/V.34): a V.90 call",
         "note: V.34 connection (TX/RX negotiation V.34/V.34): a V.90 call"},
        {"10=2B 60=51", "1: warning: receive level -43 dBm",
         "warning: receive level -43 dBm: a weak signal (-25 to -43 dBm), expect a lower speed\nnote: termination"},
        {"10=2B 60=3C 20=C 21=C", "2: failure: termination cause 0x3C (Carrier Lost)",
         "failure: termination cause 0x3C (Carrier Lost): a line or signal failure ended the call\nwarning: receive"},
    };
    for (const auto& c : cases) {
        Findings findings;
        find_findings(*slots_of(c.pairs), findings);
        EXPECT_TRUE(findings_cell(findings).starts_with(c.cell)) << findings_cell(findings);
        EXPECT_TRUE(findings_field(findings).starts_with(c.field)) << findings_field(findings);
        // An empty beginning matches any text, so the case without findings needs this check to
        // prove that its field is really empty.
        EXPECT_EQ(findings_field(findings).empty(), *c.field == '\0') << c.pairs;
    }
}

// The piece starts with a comma because it continues an object that already has members. Without
// findings the list is still written, as an empty one, and each finding carries its rule, weight,
// text and item ids in that order.
TEST(JsonFindings, RuleTextAndItemsOfEachFinding)
{
    const struct { const char* pairs; const char* json; } cases[] = {
        {"", R"(,"findings":[])"},
        {"43=1 60=5D", R"(,"findings":[{"rule":"error_control","weight":"failure","text":"error-control NAKs 1: line noise or protocol)"
                       R"( errors cost throughput; termination cause 0x5D (n400 exceeded), the retransmission limit:)"
                       R"( the line was too disturbed to carry on","items":["ec_naks_received","termination_cause"]},)"
                       R"({"rule":"who_ended","weight":"failure","text":"termination cause 0x5D (n400 exceeded): a line or signal)"
                       R"( failure ended the call","items":["termination_cause"]}])"},
    };
    // The whole text is compared here, so a change in member order or spacing fails too.
    for (const auto& c : cases) {
        Findings findings;
        find_findings(*slots_of(c.pairs), findings);
        std::string out;
        append_json_findings(out, findings);
        EXPECT_EQ(out, c.json) << c.pairs;
    }
}

} // namespace
