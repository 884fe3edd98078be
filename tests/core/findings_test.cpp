#include "findings.h"
#include "findings_text.h"
#include "json_findings.h"
#include "key_table.h"
#include "row_numbers.h"
#include "string_output.h"
#include "value_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The slots of a decode of the given space-separated key=value pairs.
std::unique_ptr<DecodeSlots> slots_of(const std::string& pairs)
{
    auto slots = std::make_unique<DecodeSlots>();
    slots->copyVerbatim = true;
    std::istringstream in(pairs);
    std::string pair;
    while (in >> pair) {
        const auto equals = pair.find('=');
        const auto key = static_cast<std::uint32_t>(std::stoul(pair.substr(0, equals), nullptr, 16));
        const auto hit = lookup_key(key);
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
    find_findings(*slots_of(pairs), findings);
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        std::string line = std::string(f.rule) + ": " + f.text + " [";
        for (std::size_t i = 0; i < f.itemCount; ++i)
            line += (i ? "," : "") + std::string(KeyTable[f.items[i]].id);
        out.push_back(line + "]");
    }
    return out;
}

TEST(RowNumbers, ReadTheNumberBehindTheShownValue)
{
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

struct FindingsCase {
    const char* pairs;
    std::vector<std::string> findings;
};

void PrintTo(const FindingsCase& c, std::ostream* out) { *out << '"' << c.pairs << '"'; }

class FindingsTest : public testing::TestWithParam<FindingsCase> {};

TEST_P(FindingsTest, GivesTheFindingsOfTheRules)
{
    EXPECT_EQ(findings_of(GetParam().pairs), GetParam().findings) << GetParam().pairs;
}

constexpr const char* Weak = "receive_level: receive level -43 dBm: a weak signal (-25 to -43 dBm), expect a lower speed"
                             " [signal_power_tx_rx]";
constexpr const char* Deaf = "receive_level: receive level -44 dBm: below the -43 dBm that receivers are specified to"
                             " hear [signal_power_tx_rx]";
constexpr const char* Worse = ": the line got worse during the call";
constexpr const char* Noisy = ": line noise or protocol errors cost throughput";
constexpr const char* Narrow = ": a narrow line caps the speed (3000 caps V.34 at 26400, 2400 at 21600)"
                               " [symbol_rate_tx_rx,negotiation_tx_rx]";
constexpr const char* V34Note = "v34_connection: V.34 connection (TX/RX negotiation V.34/V.34): a V.90 call needs a digital server line"
                                " and a single analog-to-digital conversion on the way; exchanges in between (PBXs,"
                                " pair-gain systems) force V.34 [negotiation_tx_rx]";

constexpr const char* CarrierLost = "who_ended: termination cause 0x3C (Carrier Lost): a line or signal failure"
                                    " ended the call [termination_cause]";
constexpr const char* HangUp = "who_ended: termination cause 0x51 (Dte Hangup Command): a normal end by the user or"
                               " the computer [termination_cause]";

std::string s(std::string a, const char* b = "", const char* c = "") { return a + b + c; }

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

INSTANTIATE_TEST_SUITE_P(SignalToNoise, FindingsTest, testing::Values(
    FindingsCase{"10=14 12=3A", {}},   // -20 dBm over -58 dBm: 38 dB
    FindingsCase{"10=14 12=39", {"signal_to_noise: estimated signal-to-noise ratio 37 dB (receive level -20 dBm less"
                                 " noise level -57 dBm): 38 dB or more is needed for 33600"
                                 " [signal_power_tx_rx,noise_level]"}},
    FindingsCase{"10=14 12=38", {"signal_to_noise: estimated signal-to-noise ratio 36 dB (receive level -20 dBm less"
                                 " noise level -56 dBm): below 37 dB noise limits the speed below 28800"
                                 " [signal_power_tx_rx,noise_level]"}},
    FindingsCase{"10=14 12=10", {"signal_to_noise: estimated signal-to-noise ratio -4 dB (receive level -20 dBm less"
                                 " noise level -16 dBm): below 37 dB noise limits the speed below 28800"
                                 " [signal_power_tx_rx,noise_level]"}},
    FindingsCase{"10=14 12=0", {"signal_to_noise: estimated signal-to-noise ratio -20 dB (receive level -20 dBm less"
                                " noise level 0 dBm): below 37 dB noise limits the speed below 28800"
                                " [signal_power_tx_rx,noise_level]"}},
    FindingsCase{"12=38", {}},          // no receive level
    FindingsCase{"10=14 12=65", {}},    // noise level NA
    FindingsCase{"11=14 12=38", {}}));  // the TX level is not the receive level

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

constexpr const char* NoEc = "no_error_control: termination cause 0x3C (Carrier Lost) with protocol Disable/none:"
                             " the cause may be only the remote hanging up (without error control a modem cannot"
                             " tell) [termination_cause,protocol_compression]";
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

INSTANTIATE_TEST_SUITE_P(CharsLost, FindingsTest, testing::Values(
    FindingsCase{"54=0 55=0", {}},
    FindingsCase{"54=0 55=C", {"chars_lost: characters lost (data overrun) TX/RX 0/12: flow control, most likely on the"
                               " computer's side [chars_lost_tx_rx]"}},
    FindingsCase{"54=1", {"chars_lost: characters lost (data overrun) TX/RX 1/NA: flow control, most likely on the"
                          " computer's side [chars_lost_tx_rx]"}}));

INSTANTIATE_TEST_SUITE_P(SymbolRate, FindingsTest, testing::Values(
    FindingsCase{"20=C 21=C 22=C80 23=C80", {V34Note}},
    FindingsCase{"20=C 21=C 22=BB8 23=C80", {s("symbol_rate: symbol rate TX 3000 (V.34)", Narrow), V34Note}},
    FindingsCase{"20=E 21=E 22=C80 23=960", {s("symbol_rate: symbol rate RX 2400 (V.90 Issue 1 (asymmetric))", Narrow)}},
    FindingsCase{"20=C 21=C 22=BB8 23=960", {s("symbol_rate: symbol rate TX 3000 (V.34), RX 2400 (V.34)", Narrow), V34Note}},
    // A fixed-rate modulation's symbol rate says nothing about the line.
    FindingsCase{"20=B 21=B 22=960 23=960", {}},
    FindingsCase{"22=BB8 23=960", {}}));   // the modulation unknown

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
    ReportHead first, second;
    first.number = 1;
    second.number = 2;
    writer.begin_report(first);
    writer.message(std::vector<std::string_view>{"unrecognized key 7!"}, 3);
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
    const auto slots = slots_of("10=2C 60=51");
    StringOutput plainOut("> ");
    TextReportWriter plain(plainOut);
    feed_two_reports(plain, *slots);
    StringOutput out("> ");
    TextWithFindings<TextReportWriter> writer(out);
    feed_two_reports(writer, *slots);

    EXPECT_EQ(out.text(), plainOut.text() +
                              "> Finding: receive level -44 dBm: below the -43 dBm that receivers are specified to hear\n"
                              "> Finding: termination cause 0x51 (Dte Hangup Command): a normal end by the user or the "
                              "computer\n");
    EXPECT_NE(plainOut.text().find("Termination Cause"), std::string::npos);
    EXPECT_FALSE(writer.wants_line_numbers());
    EXPECT_TRUE(TextWithFindings<ReportsTextWriter>(out).wants_line_numbers());
}

TEST(JsonFindings, RuleTextAndItemsOfEachFinding)
{
    const struct { const char* pairs; const char* json; } cases[] = {
        {"", R"(,"findings":[])"},
        {"43=1 60=5D", R"(,"findings":[{"rule":"error_control","text":"error-control NAKs 1: line noise or protocol)"
                       R"( errors cost throughput; termination cause 0x5D (n400 exceeded), the retransmission limit:)"
                       R"( the line was too disturbed to carry on","items":["ec_naks_received","termination_cause"]},)"
                       R"({"rule":"who_ended","text":"termination cause 0x5D (n400 exceeded): a line or signal)"
                       R"( failure ended the call","items":["termination_cause"]}])"},
    };
    for (const auto& c : cases) {
        Findings findings;
        find_findings(*slots_of(c.pairs), findings);
        std::string out;
        append_json_findings(out, findings);
        EXPECT_EQ(out, c.json) << c.pairs;
    }
}

} // namespace
