// Every report of a log or a text for the window's call view: the text that
// `qd -all` writes after its banner, where each report lies in it, one
// CallRow per report and the summary line, all from one reading.
#pragma once

#include "call_table.h"
#include "report_buffer.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ReportSpan {
    std::size_t begin = 0;   // in CallReports::text, its header line first
    std::size_t end = 0;
};

struct CallReports {
    ReportBuffer text;               // CR LF lines with the line prefix, ended by the count line
    std::vector<ReportSpan> spans;   // one per report, in the order of the log
    std::vector<CallRow> rows;       // the same order
    std::vector<std::string> why;    // the same order, each call's findings cell; empty without findings
    std::vector<bool> whyNote;       // the same order: the call's heaviest finding is a note
    std::vector<std::size_t> input;  // the same order: the index of the input the call came from
    std::string summary;
    int readError = 0;               // errno of a failed read of a stream

    std::string_view report(std::size_t i) const
    {
        return {text.text + spans[i].begin, spans[i].end - spans[i].begin};
    }
};

// Empties reports and fills it; every line carries prefix. With findings
// each report's text ends with its findings, as `qd -all -why` writes them,
// and why is filled. May throw std::bad_alloc; text.linesLost tells of lines
// that found no room. The reading writes only into reports, so it may run on
// a thread of its own while the window decodes into its own buffer.
void read_call_reports(std::string_view text, CallReports& reports, bool findings, std::string_view prefix);
// An open text stream, read to its end and left open.
void read_call_reports(std::FILE* stream, CallReports& reports, bool findings, std::string_view prefix);

// Several open streams one after another into one table, each named: its
// rows carry the name as their File and its reports say "of NAME", as
// `qd -calls` and `qd -all` write the calls of several files. The summary
// is that of every call; readError the first failed read's.
struct NamedStream {
    std::FILE* stream = nullptr;
    std::string_view name;
};
void read_call_reports(std::span<const NamedStream> inputs, CallReports& reports, bool findings,
                       std::string_view prefix);
