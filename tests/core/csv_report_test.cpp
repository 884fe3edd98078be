/*
 * Checks how reports become CSV, from one text field through the column list to whole records. The
 * column test ties csv_columns() to KeyTable, and the record test leans on that: it walks the same
 * list to build its expected lines, so a column added to the table needs no change there unless
 * the sample pairs fill it. Records are made by feeding a CsvWriter through drive_writer and
 * reading back the StringOutput it wrote to.
 */
#include "csv_report.h"

#include "append_cases.h"
#include "writer_driver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace std::string_literals;

// A comma, a quote or a line break puts the field in quotes, with inner quotes doubled. A leading
// =, +, -, @ or tab gets an apostrophe, placed inside the quotes when both apply; a later = (a=1)
// gets none. Bytes from 0x80 up are read as Latin-1 and written as UTF-8: E9 becomes C3 A9.
TEST(Csv, TextFields)
{
    // A field, and its text in the file.
    const AppendCase cases[] = {
        {"", ""},
        {"Carrier Lost", "Carrier Lost"},
        {"V.24 ckt 106/133", "V.24 ckt 106/133"},
        {"ASVD, V.61", "\"ASVD, V.61\""},
        {"\"C1\"", "\"\"\"C1\"\"\""},
        {"a\nb", "\"a\nb\""},
        {"a\r\nb", "\"a\r\nb\""},
        {"caf\xE9 \x80\xFF", "caf\xC3\xA9 \xC2\x80\xC3\xBF"},
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"-x", "'-x"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"=\"a,b\"", "\"'=\"\"a,b\"\"\""},
        {"a=1", "a=1"},
        {"\0"s, "\0"s},
    };
    expect_appended([](std::string& out, std::string_view field) { append_csv_text(out, field); }, cases);
}

TEST(Csv, ColumnsNameEveryValueOnce)
{
    // A table entry without a label gives no column, and one with a second key gives two.
    const auto& columns = csv_columns();
    const std::set<std::string> unique(columns.begin(), columns.end());
    EXPECT_EQ(unique.size(), columns.size());
    std::size_t values = 0;
    for (const DiagKeyEntry& entry : KeyTable)
        values += entry.label ? (entry.key2 == NoKey ? 1 : 2) : 0;
    // Six columns come before the items, one for the messages and three for the call after them.
    // This is an ASSERT because the fixed positions below need that many columns.
    ASSERT_EQ(columns.size(), 6 + values + 1 + 3);
    const std::vector<std::string> tail(columns.end() - 4, columns.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"messages", "end", "cause", "cause_code"}));
    EXPECT_EQ(columns[6], "revision");
    for (const std::string& name : columns) {
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << name;
        EXPECT_FALSE(name.ends_with("_1") || name.ends_with("_2")) << name << ": an item whose id names no pair";
    }
    for (const char* pair : {"tx_data_rate_last", "tx_data_rate_init", "protocol", "compression", "v8_cm", "v8_jm",
                             "echo_delay_round_trip", "echo_delay_far", "signal_power_tx", "signal_power_rx"})
        EXPECT_TRUE(unique.contains(pair)) << pair;
}

TEST(Csv, OneRecordPerReport)
{
    ReportHead first;
    first.number = 1;
    first.line = 8;
    first.context = "[2026-12-21 09:40:19] <";
    first.ok = true;
    first.file = "log, \"one\".txt";
    ReportHead second;
    second.number = 2;
    second.line = 19;
    second.context = "=cut";
    second.contextCut = true;
    StringOutput out;
    CsvWriter csv(out);
    drive_writer(csv, {{first, "0=10 1=5 2=5 18=4A07F05A 34=79E0 60=3C FF=\"a b\"", {}},
                       {second, "10=30 34=6", {"line 20 continues on line 21 (split record): read as one",
                                               "unrecognized key 7!"}}});

    const auto& columns = csv_columns();
    std::string header = "\xEF\xBB\xBF";
    for (const std::string& name : columns)
        header += (name == columns.front() ? "" : ",") + name;
    header += "\r\n";
    const std::string& written = out.text();
    ASSERT_TRUE(written.starts_with(header));
    // The ASSERT above makes this cut land exactly behind the header.
    const std::string records = written.substr(header.size());

    // The item columns, in order, as the two records fill them.
    std::string one = "1,\"log, \"\"one\"\".txt\",8,2026-12-21T09:40:19,[2026-12-21 09:40:19] <,yes";
    // The dots of a cut context come first, so its = no longer leads the field and gets no
    // apostrophe.
    std::string two = "2,,19,,...=cut,no";
    for (std::size_t i = 6; i + 4 < columns.size(); ++i) {
        const std::string& name = columns[i];
        one += ',';
        two += ',';
        // Columns not named here must be empty, so a value that lands in a wrong column fails the
        // comparison.
        one += name == "revision"                   ? "1.0"
               : name == "call_setup_result"        ? "Voice detected"
               : name == "multimedia_mode"          ? "\"ASVD, <V.34Q>\""
               : name == "remote_power_drop"        ? "ON"
               : name == "freq_offset_caller"       ? "3.20"
               : name == "freq_offset_answer"       ? "1.80"
               : name == "preemphasis_caller"       ? ""
               : name == "preemphasis_answer"       ? "7"
               : name == "v34_rate_asymmetry"       ? "OFF"
               : name == "tx_data_rate_last"        ? "31200"
               : name == "termination_cause"        ? "Carrier Lost"
               : name == "manufacturer_key"         ? "\"\"\"a b\"\"\""
                                                    : "";
        two += name == "signal_power_rx" ? "" : name == "tx_data_rate_last" ? "6" : "";
    }
    // Then the messages, and the call's end and cause as the call table has them.
    one += ",,failed,carrier lost,60\r\n";
    // Both messages share one quoted field, parted by a bare line feed, and the three call columns
    // stay empty.
    two += ",\"line 20 continues on line 21 (split record): read as one\nunrecognized key 7!\",,,\r\n";
    EXPECT_EQ(records, one + two);
}

// Two runs without reports still give a single header: the first CRLF found is also the end of the
// text.
TEST(Csv, HeaderAloneWithoutReports)
{
    StringOutput out;
    CsvWriter csv(out);
    drive_writer(csv, {});
    drive_writer(csv, {});
    const std::string& written = out.text();
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBFreport,file,line,time,context,ok,revision,"));
    EXPECT_EQ(written.find("\r\n"), written.size() - 2);
}

} // namespace
