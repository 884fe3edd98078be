// The views of many calls: the call table with a File column, the filter
// and the order around a writer, and the summary's groups.
#include "call_filter.h"
#include "call_sort.h"
#include "call_table.h"
#include "csv_report.h"
#include "html_report.h"
#include "summary_report.h"

#include "writer_driver.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

ReportHead head(std::uint64_t number, std::string_view context, std::string_view file)
{
    ReportHead h;
    h.number = number;
    h.line = number * 10;
    h.context = context;
    h.ok = true;
    h.file = file;
    return h;
}

// Three calls of two logs: a failure on a fallen rate, a normal end, a
// failure without rates, on three days.
const std::vector<DrivenReport> FirstLog = {
    {head(1, "[2026-12-01 10:00:00] <", "berlin-01.log"), "1=7 26=7080 34=2580 35=7080 32=2 33=2 60=3C", {}},
    {head(2, "[2026-12-02 09:00:00] <", "berlin-01.log"), "1=7 26=7080 34=7080 35=7080 60=51", {}},
};
// This stamp carries no year, so the call can be placed among full dates only when a test supplies
// one.
const std::vector<DrivenReport> SecondLog = {
    {head(1, "Dec  3 08:00:00 modem:", "a-very-long-name-of-a-log.log"), "1=4 60=3D", {}},
};

// Sends the same run through whichever writer a test built: two calls, an input without calls, one
// call, then the end of the run. What end_run writes is taken last and goes behind the rest, so a
// writer that holds its output until then is read in full as well.
std::string run_writer(ReportWriter& writer, StringOutput& out)
{
    std::string text = driven_lines(writer, out, FirstLog, "berlin-01.log");
    text += driven_lines(writer, out, {}, "empty.log");
    text += driven_lines(writer, out, SecondLog, "a-very-long-name-of-a-log.log");
    writer.end_run();
    return text + out.take();
}

// The first cell of each line, cut at the table's first column.
std::vector<std::string> first_cells(const std::string& text, std::size_t width)
{
    // The text must end in a newline, since each step moves on to the character after the next
    // one.
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // The cut stops at the line's end when the line is shorter than the column.
        std::string cell = text.substr(at, std::min(width, end - at));
        // For a cell of blanks alone find_last_not_of gives npos, which plus 1 is 0, so the whole
        // cell is erased.
        cell.erase(cell.find_last_not_of(' ') + 1);
        cells.push_back(cell);
        at = end + 1;
    }
    return cells;
}

TEST(CallViews, FileColumnNamesEveryCallAndKeepsTheNamesEnd)
{
    StringOutput out;
    // The last argument turns the File column on.
    CallTableWriter table(out, false, true);
    const std::string text = run_writer(table, out);
    // Lines that are not rows of the table are cut at the same 16 characters, hence "empty.log: no
    // re" and "3 calls: 2 FAILE". The long name loses its beginning instead: "..." and its last 13
    // characters.
    EXPECT_EQ(first_cells(text, CallFileWidth),
              (std::vector<std::string>{"File", "berlin-01.log", "berlin-01.log", "empty.log: no re",
                                        "...-of-a-log.log", "3 calls: 2 FAILE"}))
        << text;
    // The columns after the file stand where the table without it has them.
    const std::size_t header = text.find('\n');
    // The 1 is the blank between the File column and the rest.
    EXPECT_EQ(text.substr(CallFileWidth + 1, header - CallFileWidth - 1), call_table_header());
}

// Which calls of the run pass, by report number and file.
std::vector<std::string> passed(const CallFilter& filter, unsigned year = 0)
{
    StringOutput out;
    CsvWriter csv(out);
    CallFilterWriter filtered(csv, filter, year);
    const std::string text = run_writer(filtered, out);
    std::vector<std::string> calls;
    // Skips the header record, together with the byte order mark in front of it.
    std::size_t at = text.find("\r\n") + 2;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        const std::string record = text.substr(at, end - at);
        // The inner find gives the first comma and the outer one the second, so the record is cut
        // after report number and file: "1,berlin-01.log". This relies on file names without
        // commas.
        calls.push_back(record.substr(0, record.find(',', record.find(',') + 1)));
        at = end + 2;
    }
    return calls;
}

TEST(CallViews, FilterPassesWholeReports)
{
    using Calls = std::vector<std::string>;
    const Calls all = {"1,berlin-01.log", "2,berlin-01.log", "1,a-very-long-name-of-a-log.log"};
    // An empty text and failed = false ask for nothing, so the first case passes every call. A
    // cause may be a name, hexadecimal or decimal: 81 is 0x51, the normal end of call 2. Both date
    // limits include their own day. With the year 2026 "Dec  3" becomes 2026-12-03 and passes
    // since 2026-12-02; line_got_worse finds only call 1, whose TX rate fell from 28800 to 9600.
    const struct {
        bool failed;
        std::string_view cause, since, until, finding;
        unsigned year;
        Calls calls;
    } cases[] = {
        {false, "", "", "", "", 0, all},
        {true, "", "", "", "", 0, {all[0], all[2]}},
        {false, "carrier lost", "", "", "", 0, {all[0]}},
        {false, "0x3D", "", "", "", 0, {all[2]}},
        {false, "81", "", "", "", 0, {all[1]}},
        {false, "", "2026-12-02", "", "", 0, {all[1]}},   // a day without year is no day between
        {false, "", "2026-12-02", "", "", 2026, {all[1], all[2]}},
        {false, "", "", "2026-12-01", "", 0, {all[0]}},
        {true, "", "", "2026-12-03", "", 2026, {all[0], all[2]}},
        {false, "", "", "", "who_ended", 0, all},
        {false, "", "", "", "line_got_worse", 0, {all[0]}},
        {false, "power loss", "", "", "", 0, {}},
    };
    for (const auto& c : cases) {
        CallFilter filter;
        filter.failed = c.failed;
        filter.cause = c.cause;
        filter.since = c.since;
        filter.until = c.until;
        filter.finding = c.finding;
        EXPECT_EQ(passed(filter, c.year), c.calls) << c.cause << c.since << c.until << c.finding << c.year;
    }
}

TEST(CallViews, AFilterThatLeavesNothingGivesTheHeaderAndNoCalls)
{
    StringOutput out;
    CallTableWriter table(out);
    CallFilter filter;
    // A cause the filter knows but no call of the run has.
    filter.cause = "power loss";
    CallFilterWriter filtered(table, filter);
    const std::string text = run_writer(filtered, out);
    // The message for the empty input comes first because no row has called for the header yet.
    // The inputs whose calls were all filtered out get no such message: they did hold data. Header
    // and summary still appear, unlike in a run that had no calls to begin with.
    EXPECT_EQ(text, "empty.log: no recognizable data found!\n" + call_table_header() + "\n0 calls\n");
}

TEST(CallViews, SortHoldsEachCallsLineAndKeepsTheHeaderFirst)
{
    const struct {
        CallSort sort;
        std::vector<std::string> order;
    } cases[] = {
        {CallSort::Time, {"File", "...-of-a-log.log", "berlin-01.log", "berlin-01.log"}},   // no year: first
        {CallSort::Rate, {"File", "berlin-01.log", "berlin-01.log", "...-of-a-log.log"}},   // none: last
        {CallSort::Cause, {"File", "berlin-01.log", "berlin-01.log", "...-of-a-log.log"}},
        {CallSort::File, {"File", "...-of-a-log.log", "berlin-01.log", "berlin-01.log"}},
    };
    for (const auto& c : cases) {
        StringOutput out;
        // The table has to write into the same HoldingOutput that the sorter is given: the lines
        // wait there until the order is known, and only then reach out.
        HoldingOutput hold(out);
        CallTableWriter table(hold, false, true);
        CallSortWriter sorted(table, hold, c.sort, 0);
        const std::string text = run_writer(sorted, out);
        std::vector<std::string> cells = first_cells(text, CallFileWidth);
        // The message for the empty input and the summary are no calls and have no place in the
        // order, so they are left out of the comparison.
        std::erase_if(cells, [](const std::string& cell) { return cell.starts_with("empty") || cell.starts_with("3 "); });
        EXPECT_EQ(cells, c.order) << text;
        EXPECT_TRUE(text.ends_with("3 calls: 2 FAILED (carrier lost 1, training failed 1), 1 normal, 0 without cause\n"))
            << text;
    }
    // Rate: 9600 before 28800, so the first log's calls change places.
    StringOutput out;
    HoldingOutput hold(out);
    CsvWriter csv(hold);
    CallSortWriter sorted(csv, hold, CallSort::Rate, 0);
    const std::string text = run_writer(sorted, out);
    // The File column cannot tell the two berlin calls apart, but a CSV record begins with its
    // report number: call 1 with 34=2580 (9600) must stand before call 2 with 34=7080 (28800).
    EXPECT_LT(text.find("\r\n1,berlin"), text.find("\r\n2,berlin"));
    // The mark belongs to the file, not to a call, and must still be its very first bytes after
    // sorting.
    EXPECT_EQ(text.find(Utf8ByteOrderMark), 0u);
}

TEST(CallViews, LineNamesFromFileNames)
{
    // A rule with a group names the line by the group, one without by the whole match. A rule that
    // does not match leaves the file name whole: in "x-oslo7.log" the '-' stands where this one
    // wants a letter or digit.
    const std::regex group("^([a-z]+)[0-9]");
    const std::regex whole("[0-9]+");
    // Without a rule the directory is dropped, whether written with / or \, and the rest is cut at
    // the first '-', '_' or '.'. For ".hidden" that would leave nothing, so the name stays whole,
    // and an empty name becomes "-".
    const struct {
        std::string_view file;
        const std::regex* rule;
        std::string_view line;
    } cases[] = {
        {"logs/berlin-2026-12-01.log", nullptr, "berlin"}, {"paris_0112.log.gz", nullptr, "paris"},
        {"C:\\logs\\rome.12-01.log", nullptr, "rome"},     {".hidden", nullptr, ".hidden"},
        {"", nullptr, "-"},                                 {"oslo7-x.log", &group, "oslo"},
        {"x-oslo7.log", &group, "x-oslo7.log"},             {"a12b", &whole, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_name(c.file, c.rule), c.line) << c.file;
}

TEST(CallViews, SummaryGroupsWorstFirst)
{
    // The share of failed calls decides: the long-named log failed 1 of 1, berlin 1 of 2, and an
    // input without calls comes last. Equal shares follow the name, so "--12-03" stands before
    // "2026-12-01" until the year 2026 makes it "2026-12-03" and moves it behind.
    const struct {
        SummaryBy by;
        unsigned year;
        std::vector<std::string> names;
    } cases[] = {
        {SummaryBy::File, 0, {"a-very-long-name-of-a-log.log", "berlin-01.log", "empty.log"}},
        {SummaryBy::Line, 0, {"a", "berlin"}},
        {SummaryBy::Day, 0, {"--12-03", "2026-12-01", "2026-12-02"}},
        {SummaryBy::Day, 2026, {"2026-12-01", "2026-12-03", "2026-12-02"}},
        {SummaryBy::Cause, 0, {"carrier lost", "training failed", "DTE hangup"}},
    };
    for (const auto& c : cases) {
        StringOutput out;
        CallChoice choice;
        choice.by = c.by;
        choice.year = c.year;
        SummaryWriter summary(out, ReportFormat::Json, choice, false);
        const std::string text = run_writer(summary, out);
        std::vector<std::string> names;
        for (std::size_t at = text.find("\"group\":\""); at != std::string::npos;
             at = text.find("\"group\":\"", at + 1)) {
            // 9 is the length of the text searched for, up to and including the quote that opens
            // the name.
            const std::size_t from = at + 9;
            names.push_back(text.substr(from, text.find('"', from) - from));
        }
        EXPECT_EQ(names, c.names) << text;
    }
}

TEST(CallViews, SummaryRecordOfAGroup)
{
    StringOutput out;
    CallChoice choice;
    choice.by = SummaryBy::Line;
    SummaryWriter json(out, ReportFormat::Json, choice, false);
    std::string text = run_writer(json, out);
    // The worst group is the first line. Its only call gives no rates, which are null rather than
    // 0, and its cause 0x3D is written as 61.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              R"({"by":"line","group":"a","calls":1,"failed":1,"failed_share":1.0000,"tx_rate_median":null,)"
              R"("tx_rate_lowest":null,"rx_rate_median":null,"rx_rate_lowest":null,"retrains":0,)"
              R"("causes":[{"cause":"training failed","cause_code":61,"calls":1}]})");
    // TX rates of 9600 and 28800 have the median 9600, the lower of the two. The retrains are 2
    // although the call gives both 32=2 and 33=2: the two values are not added.
    EXPECT_NE(text.find(R"("group":"berlin","calls":2,"failed":1,"failed_share":0.5000,"tx_rate_median":9600,)"
                        R"("tx_rate_lowest":9600,"rx_rate_median":28800,"rx_rate_lowest":28800,"retrains":2,)"),
              std::string::npos)
        << text;

    // The writers can share one StringOutput in turn because run_writer takes out all that each
    // has written.
    SummaryWriter csv(out, ReportFormat::Csv, choice, false);
    text = run_writer(csv, out);
    // Only failures are listed as causes, so the normal end of berlin's second call is missing
    // here; the empty fields keep the place of further causes.
    EXPECT_NE(text.find("\r\nline,berlin,2,1,0.5000,9600,9600,28800,28800,2,carrier lost,60,1,,,,,,\r\n"),
              std::string::npos)
        << text;

    SummaryWriter table(out, ReportFormat::Text, choice, false);
    text = run_writer(table, out);
    EXPECT_NE(text.find("\nberlin                            2      1  50.0%   9600   9600  28800  28800      2 "
                        "carrier lost 1\n"),
              std::string::npos)
        << text;
    // The total counts the calls of all groups, in the words of the call table's summary.
    EXPECT_TRUE(text.ends_with("\n3 calls: 2 FAILED (carrier lost 1, training failed 1), 1 normal, 0 without cause\n"));
}

TEST(CallViews, MedianIsTheLowerMiddle)
{
    // An even count takes the smaller of the two middle rates: 4, 3, 2, 1 in order is 1, 2, 3, 4,
    // and of 2 and 3 the median is 2. The lists are unsorted on purpose of the check: the order
    // given must not matter.
    const struct {
        std::vector<std::uint32_t> rates;
        std::uint32_t median;
        std::uint32_t lowest;
    } cases[] = {
        {{28800}, 28800, 28800}, {{33600, 9600}, 9600, 9600}, {{26400, 9600, 31200}, 26400, 9600},
        {{4, 3, 2, 1}, 2, 1},
    };
    // Copied, so that a reordering of the list cannot touch the table of cases.
    for (auto c : cases) {
        std::uint32_t median = 0, lowest = 0;
        ASSERT_TRUE(rate_median(c.rates, median, lowest));
        EXPECT_EQ(median, c.median);
        EXPECT_EQ(lowest, c.lowest);
    }
    std::vector<std::uint32_t> none;
    std::uint32_t median = 0, lowest = 0;
    // An empty list has no median, which the return value tells.
    EXPECT_FALSE(rate_median(none, median, lowest));
}

TEST(CallViews, OptionValues)
{
    // 2000 is a leap year because 400 divides it; 1900 below is not, as only 100 does.
    for (std::string_view date : {"2026-12-01", "2024-02-29", "2000-02-29"})
        EXPECT_TRUE(is_iso_date(date)) << date;
    // The form is strict as well: two digits for the month and '-' between the parts.
    for (std::string_view date : {"2026-13-01", "2026-02-29", "1900-02-29", "2026-1-01", "2026/12/01", ""})
        EXPECT_FALSE(is_iso_date(date)) << date;
    EXPECT_EQ(cause_named("carrier lost"), 0x3C);
    EXPECT_EQ(cause_named("0x3c"), 0x3C);
    EXPECT_EQ(cause_named("60"), 0x3C);
    EXPECT_EQ(cause_named("carrier"), std::nullopt);
    // A code has 16 bits. 70000 must be refused, not wrapped round to 4464.
    EXPECT_EQ(cause_named("70000"), std::nullopt);
    EXPECT_TRUE(is_rule_id("who_ended"));
    EXPECT_FALSE(is_rule_id("who"));
}

} // namespace

namespace {

// Moves on by one character after each hit, so overlapping occurrences count too.
std::size_t count_of(const std::string& text, std::string_view what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(CallViews, HtmlReportKeepsTheLogsTextInsideItsData)
{
    StringOutput out;
    HtmlReportWriter html(out, true);
    // Context, file name and message each carry markup that would end the data element early or
    // open a comment if it reached the page unchanged.
    const std::vector<DrivenReport> reports = {
        {head(1, "</script><script>alert(1)</script> <!--", "a</script>.log"), "1=7 34=2580 60=3C", {"note </b>"}},
    };
    std::string page = driven_lines(html, out, reports, "a</script>.log");
    html.end_run();
    page += out.take();
    // The data, the chart's script and the report's script: three elements,
    // each ended once; no '<' of the log stands in the page as it was.
    EXPECT_EQ(count_of(page, "</script>"), 3u);
    // The log's text is kept, not dropped: it stands once, as data.
    EXPECT_EQ(count_of(page, "alert(1)"), 1u);
    EXPECT_EQ(count_of(page, "<!--"), 0u);
    const std::size_t data = page.find("<script type=\"application/json\" id=\"qd-data\">");
    ASSERT_NE(data, std::string::npos);
    // Cut at the first end tag after the data's start; an end tag let through from the log would
    // cut the JSON short and fail the checks below.
    const std::string json = page.substr(data, page.find("</script>", data) - data);
    EXPECT_NE(json.find(R"({"file":"a\u003c/script>.log"})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("f":1,"k":"carrier lost","w":"1: failure: termination cause 0x3C)"), std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("m":["note \u003c/b>"])"), std::string::npos) << json;
    // The page's own parts, each once, and no address to fetch.
    EXPECT_EQ(count_of(page, "<style>"), 1u);
    EXPECT_EQ(count_of(page, "drawChart"), 2u);   // defined by the chart, called by the report
    EXPECT_EQ(count_of(page, "http://"), 1u);     // the SVG namespace of the chart, a name, never fetched
    EXPECT_EQ(count_of(page, "src="), 0u);
}

} // namespace
