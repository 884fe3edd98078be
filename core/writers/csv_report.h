// Spreadsheet rows: one CSV record per report after a header record (RFC
// 4180: fields separated by commas, quoted where they need it, records ended
// by CR LF), in UTF-8 with a byte-order mark so that a spreadsheet opens it
// without asking for its encoding.
#pragma once

#include "call_table.h"
#include "key_table.h"
#include "report_findings.h"
#include "report_writer.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The names of the columns, in order: report, file, line, time, context, ok,
// then one per value of every reported item (a two-value item as two
// columns, e.g. tx_data_rate_last and tx_data_rate_init), then messages;
// then the call's end, cause and cause_code as the call table has them.
const std::vector<std::string>& csv_columns();

// Appends field as a CSV field: 8-bit text as UTF-8 (bytes 0x80 to 0xFF as
// U+0080 to U+00FF), in quotes when it holds a comma, a quote or a line end.
// A text that a spreadsheet would run as a formula (it begins with '=',
// '+', '-', '@', TAB or CR) gets a leading apostrophe, which keeps it text.
// utf8: field is UTF-8 already, its bytes 0x80 to 0xFF stand for themselves.
void append_csv_text(std::string& out, std::string_view field, bool utf8 = false);

class CsvWriter final : public CallGatheringWriter {
public:
    // findings: a last column "findings", each finding a line of it (-why).
    // The records go to out's bytes, which carry their own line ends.
    explicit CsvWriter(LineOutput& out, bool findings = false)
        : CallGatheringWriter(findings), out_(out)
    {
    }

    // The header goes out before the input is read, so that a log read as
    // it grows shows it at once; every input gets it in any case.
    void begin_run() override { write_header(); }
    void begin_input(std::string_view) override { write_header(); }
    // A report's messages and values are kept until its record is written
    // whole, at its end.
    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;
    // Also an input without any report leaves the header behind, so a run
    // always gives a CSV text.
    void end_input(std::uint64_t reports) override;

private:
    void write_header();

    LineOutput& out_;
    bool headerWritten_ = false;
    std::array<std::array<std::string, 2>, KeyRowCount> values_;
    std::array<bool, KeyRowCount> reported_{};
    std::string messages_;
    std::string record_;
    std::string name_;   // the log's name in UTF-8
};
