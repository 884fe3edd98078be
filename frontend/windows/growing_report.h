// A report buffer that grows by half again when it is full, so that a text
// of millions of lines is collected in linear time (the buffer's own growth
// is exact, for the one report of the default view).
#pragma once

#include "line_output.h"
#include "report_buffer.h"

#include <string_view>

// The lines of a writer into buffer, CR LF ended, with the output's prefix.
class GrowingReportOutput final : public LineOutput {
public:
    explicit GrowingReportOutput(ReportBuffer& buffer, std::string_view prefix = {})
        : LineOutput(prefix), buffer_(buffer)
    {
    }

private:
    void put_line(std::string_view prefix, LinePieces pieces) override;
    void put_bytes(std::string_view bytes) override;

    ReportBuffer& buffer_;
};

// Replaces the buffer's text with text, as it stands (its lines already
// carry their prefix and line ends). False, the text unchanged, when the
// buffer cannot hold it.
bool set_report_text(ReportBuffer& buffer, std::string_view text);
