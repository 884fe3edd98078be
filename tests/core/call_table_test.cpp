/*
 * Checks the table that prints one line per modem call. Most tests push hand-built reports through
 * a CallTableWriter into a StringOutput and compare the resulting text; others feed CallRowBuilder
 * and CallSummary directly, or run a raw log through decode_text_reports. The text is gathered in
 * two steps: the lines the reports gave, then what the end of the run adds. The expected tables
 * are literal, so a changed column width or short name fails here too.
 */
#include "call_table.h"

#include "reports.h"
#include "writer_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The defaults suit an ordinary report; ok = false is what puts "no OK" into the notes of the
// expected line.
ReportHead head(std::uint64_t number, std::uint64_t line, std::string_view context, bool ok = true,
                std::string_view file = {})
{
    ReportHead h;
    h.number = number;
    h.line = line;
    h.context = context;
    h.ok = ok;
    h.file = file;
    return h;
}

// end_run has to come before take: the summary counts the calls of the whole run, so it is written
// only once no more inputs can follow.
std::string finish_lines(CallTableWriter& table, StringOutput& out)
{
    table.end_run();
    return out.take();
}

const std::string Header = "   #   Line Time                Setup       TX mod    RX mod     TX bps L/I  RX bps L/I  Retr "
                           "Reneg End    Cause              Notes\n";

TEST(CallTable, OneLinePerCallAndTheSummary)
{
    // Values are hexadecimal: 34=79E0 is 31200 and 26=7080 is 28800, printed as 31200/28800.
    // Report 2 has no second TX rate, hence 6/NA. Report 3's context is no time, so its end is
    // kept behind "..." within the 19 characters a full time takes. Report 5 gives codes without a
    // name, which print as NA, and a message that adds no note.
    const std::vector<DrivenReport> reports = {
        {head(1, 8, "[2026-12-21 09:40:19] <"), "0=10 1=7 20=C 21=C 26=7080 27=7080 34=79E0 35=7080 32=0 33=0 36=1 37=1 60=3C", {}},
        {head(2, 19, "21.12.2026 11:20:15.10 - Recv:"), "0=10 1=7 20=C 21=C 34=6",
         {"line 20 continues on line 21 (split record): read as one"}},
        {head(3, 24, "=== a header that is wider than the time column"), "1=4 60=3D", {}},
        {head(4, 27, "", false), "1=A 20=8 21=F 60=51", {}},
        {head(5, 30, "x", false, "a.log"), "1=99 20=83 21=99 32=FF 33=FF 60=99", {"unrecognized key 7!"}},
    };
    StringOutput tableOut;
    CallTableWriter table(tableOut);
    std::string out = driven_lines(table, tableOut, reports);
    out += finish_lines(table, tableOut);
    // Report 5 has a cause code without a name and counts as "without cause", like report 2, which
    // gives no cause: 2 failed, 1 normal and 2 without make the 5 calls.
    EXPECT_EQ(out, Header + R"(   1      8 2026-12-21 09:40:19 data answer V.34      V.34      31200/28800 28800/28800   0/0   1/1 FAILED carrier lost
   2     19 2026-12-21 11:20:15 data answer V.34      V.34             6/NA          NA    NA    NA NA     NA                 split
   3     24 ... the time column no signal   NA        NA                 NA          NA    NA    NA FAILED training failed
   4     27 NA                  fax call    V.27ter   V.90 I2            NA          NA    NA    NA normal DTE hangup         no OK
   5     30 x                   NA          V.32terbo NA                 NA          NA 255/255    NA NA     NA                 no OK
5 calls: 2 FAILED (carrier lost 1, training failed 1), 1 normal, 2 without cause; 2 without OK, 1 split record
)");
}

TEST(CallTable, SeveralInputsAndInputsWithoutCalls)
{
    StringOutput tableOut;
    CallTableWriter table(tableOut);
    std::string out = driven_lines(table, tableOut, {{head(1, 2, "", true, "first.log"), "60=51", {}}}, "first.log");
    // The input has no calls, so its name and the message share one line. The escape character in
    // the name must come out as '?'.
    out += driven_lines(table, tableOut, {}, "empty\x1b.log");
    out += driven_lines(table, tableOut, {{head(1, 5, "", true, "third.log"), "60=3C", {}},
                                {head(2, 9, "", false, "third.log"), "1=0", {}}}, "third.log");
    out += finish_lines(table, tableOut);
    // The header stands once for the run, while report numbers start again with each input; the
    // summary adds up all three.
    EXPECT_EQ(out, Header + R"(first.log:
   1      2 NA                  NA          NA        NA                 NA          NA    NA    NA normal DTE hangup
empty?.log: no recognizable data found!
third.log:
   1      5 NA                  NA          NA        NA                 NA          NA    NA    NA FAILED carrier lost
   2      9 NA                  no call     NA        NA                 NA          NA    NA    NA NA     NA                 no OK
3 calls: 1 FAILED (carrier lost 1), 1 normal, 1 without cause; 1 without OK
)");

    StringOutput noneOut;

    // A run without a single call gives neither header nor summary, and an input without a name
    // gives the bare message.
    CallTableWriter none(noneOut);
    std::string nothing = driven_lines(none, noneOut, {});
    nothing += finish_lines(none, noneOut);
    EXPECT_EQ(nothing, "no recognizable data found!\n");
}

TEST(CallTable, SplitRecordsKnownByTheirMessage)
{
    using Pieces = std::vector<std::string_view>;
    // A message arrives in pieces that may break anywhere, even inside the phrase looked for. It
    // must end in the whole phrase: one letter missing ("read as on") or one too many ("onex") is
    // no split record.
    const struct {
        Pieces pieces;
        bool split;
    } cases[] = {
        {{"line 20 continues on line 21 (split record): read as one"}, true},
        {{"line ", "20", " continues on line ", "21", " (split record): read as one"}, true},
        {{"line 20 continues on line 21 (split ", "record): read", " as one", ""}, true},
        {{"unrecognized key 7!"}, false},
        {{"line 20 continues on line 21 (split record): read as on"}, false},
        {{"(split record): read as onex"}, false},
        {{}, false},
    };
    // Each case gets its own builder, so a mark set by one cannot carry over into the next.
    for (const auto& c : cases) {
        CallRowBuilder builder;
        const ReportHead h = head(1, 1, "");
        builder.begin(h);
        builder.message(c.pieces);
        EXPECT_EQ(builder.end(h).splitRecord, c.split) << testing::PrintToString(c.pieces);
    }
}

TEST(CallTable, SummaryCountsCausesMostFirst)
{
    CallSummary summary;
    // 0x3D comes first but occurs once, 0x3C twice: the summary must order by count, not by
    // arrival.
    for (const std::optional<std::uint16_t> cause : {std::optional<std::uint16_t>(0x3D), {0x3C}, {0x3C}, {0x51}, {}}) {
        CallRow call;
        // Set so that the expected text has no "without OK" part.
        call.ok = true;
        call.cause = cause;
        summary.add(call);
    }
    EXPECT_EQ(summary.text(), "5 calls: 3 FAILED (carrier lost 2, training failed 1), 1 normal, 1 without cause");
    // Abnormal calls are the failed ones: two of 0x3C and one of 0x3D; neither the normal end nor
    // the missing cause counts.
    EXPECT_EQ(summary.abnormal(), 3U);
}

TEST(CallTable, ShortNamesFitTheirColumns)
{
    const auto width = [](CallColumn column) { return CallColumns[static_cast<std::size_t>(column)].width; };
    for (const ShortName& name : SetupShortNames)
        EXPECT_LE(std::string_view(name.text).size(), width(CallColumn::Setup)) << name.text;
    for (const ShortName& name : ModulationShortNames)
        EXPECT_LE(std::string_view(name.text).size(), width(CallColumn::TxModulation)) << name.text;
    for (const CauseName& name : CauseShortNames)
        EXPECT_LE(std::string_view(name.text).size(), width(CallColumn::Cause)) << name.text;
    for (std::size_t i = 0; i < CallColumns.size(); ++i) {
        // The width lookup above indexes CallColumns by the enum's value, so the array must keep
        // the enum's order.
        EXPECT_EQ(static_cast<std::size_t>(CallColumns[i].column), i);
        // A width of 0 sets no limit to check against; such a title may have 5 characters, as
        // "Notes" has.
        EXPECT_LE(CallColumns[i].title.size(), CallColumns[i].width == 0 ? 5 : CallColumns[i].width);
    }

    // The widest line of a cut answer (one note): every column at its
    // widest value, retrain counts of two digits.
    CallRow call;
    // Four digits and six digits fill the first two columns exactly.
    call.report = 9999;
    call.line = 999999;
    call.time = parse_call_time("2026-12-21 09:40:19");
    call.setup = 0x07;
    call.txModulation = call.rxModulation = 0x83;
    call.txRate = call.rxRate = {true, "64000", "64000"};
    call.retrains = call.renegs = {true, "99", "99"};
    call.cause = 0x29;
    EXPECT_LE(call_table_line(call).size(), 132U) << call_table_line(call);
}

} // namespace

namespace {

// Through the reading itself: the split record and the cut capture are
// marked from what the every-report reading says of them.
TEST(CallTable, FromTheEveryReportReading)
{
    const std::string log = "21.12.2026 11:20:15.10 - Recv: DIAG <2A4D3263 0=10 1=7 20=C 21=C>\r\n"
                            "21.12.2026 11:20:15.12 - Recv: DIAG <2A4D3263 34=6\r\n"
                            "21.12.2026 11:20:15.12 - Recv: 720 35=7080 60=3C>\r\n"
                            "21.12.2026 11:20:15.14 - Recv: OK\r\n"
                            "Dec  5 11:31:00 modem: DIAG <2A4D3263 1=4 60=51 32=3 33=2>\r\n"
                            "*** capture stopped ***\r\n";
    StringOutput tableOut;
    CallTableWriter table(tableOut);
    decode_text_reports(Reading::EveryReport, log, table);
    std::string out = tableOut.take();
    out += finish_lines(table, tableOut);
    EXPECT_EQ(out, Header + R"(   1      1 2026-12-21 11:20:15 data answer V.34      V.34         26400/NA    28800/NA    NA    NA FAILED carrier lost       split
   2      5 12-05 11:31:00      no signal   NA        NA                 NA          NA   3/2    NA normal DTE hangup         no OK
2 calls: 1 FAILED (carrier lost 1), 1 normal, 0 without cause; 1 without OK, 1 split record
)");
}

} // namespace

namespace {

// A pair neither of whose values the report gives (a rate out of range, no
// initial rate) is one NA in its column, which keeps the line in its columns.
TEST(CallTable, APairOfNothingIsOneNa)
{
    StringOutput out;
    CallTableWriter table(out);
    // 34=FFFFFF is out of range and leaves the TX pair empty, while 35=7080 still gives 28800/NA:
    // only a pair with both halves missing shrinks to one NA.
    const std::string lines = driven_lines(table, out, {{head(1, 2, ""), "34=FFFFFF 35=7080 60=3C", {}}});
    // Drops the header. No summary follows, since the run is not ended here.
    const std::string line = lines.substr(lines.find('\n') + 1);
    EXPECT_EQ(line, "   1      2 NA                  NA          NA        NA                 NA    28800/NA    NA    NA "
                    "FAILED carrier lost\n");
}

} // namespace
