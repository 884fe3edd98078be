// How many reports a reading found, as the writer is told at the end of its
// input: for the window's hint and the automation object's S_OK or S_FALSE,
// rather than a look at the text written.
#pragma once

#include "report_writer.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

// Hands everything on to the writer it wraps and keeps the count of the
// input's reports.
class CountingWriter final : public ForwardingWriter {
public:
    using ForwardingWriter::ForwardingWriter;

    void end_input(std::uint64_t reports) override
    {
        reports_ = reports;
        ended_ = true;
        inner().end_input(reports);
    }
    // Whether the reading came to the end of its input: a decode that
    // stopped early with a message never does.
    bool ended() const { return ended_; }
    // 0 until then, and for an input without any report.
    std::uint64_t reports() const { return reports_; }

private:
    std::uint64_t reports_ = 0;
    bool ended_ = false;
};

struct EveryReportCount {
    std::uint64_t reports = 0;   // 0: the input held none
    int readError = 0;           // errno of a failed read of a stream
};

// Every report the every-report reading finds in a text held in memory or
// an open text stream (read to its end and left open); nothing is written.
// May throw std::bad_alloc.
EveryReportCount count_every_report(std::string_view text);
EveryReportCount count_every_report(std::FILE* stream);
