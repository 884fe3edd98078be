// Every report of a log or a text, as `qd -all` writes them after its
// banner (or, with json, as `qd -all -json` writes them), through
// append_line and so into the line sink the caller chose.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

// The text of -all, the JSON Lines of -all -json, the call table (a header,
// a line per call, the summary).
enum class EveryReportForm { Text, JsonLines, CallTable };

struct EveryReportResult {
    std::uint64_t reports = 0;   // 0: the input held none
    int readError = 0;           // errno of a failed read of a stream
};

// A text held in memory; it stays unchanged. May throw std::bad_alloc.
EveryReportResult write_every_report(std::string_view text, EveryReportForm form);

// An open text stream, read to its end and left open. May throw
// std::bad_alloc.
EveryReportResult write_every_report(std::FILE* stream, EveryReportForm form);

// Only counts: nothing reaches the line sink.
EveryReportResult count_every_report(std::string_view text);
EveryReportResult count_every_report(std::FILE* stream);
