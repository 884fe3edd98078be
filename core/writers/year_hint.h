// A writer around the others that gives each report's head the year of
// its input (--year, the log's last change), for stamps that name none.
#pragma once

#include "call_year.h"
#include "report_writer.h"

class YearHintWriter final : public ForwardingWriter {
public:
    explicit YearHintWriter(ReportWriter& inner) : ForwardingWriter(inner) {}

    // For the input about to be decoded.
    void set_hint(const YearHint& hint) { hint_ = hint; }

    void begin_report(const ReportHead& head) override;
    void end_report(const ReportHead& head) override;

private:
    YearHint hint_;
};
