// The decode modes beyond the default one, where the build has room for them.
// Each kind of build has its own source file for this.
#pragma once

#include "decoder.h"
#include "report_writer.h"

using ReportReading = int (*)(DecodeSource& source, ReportWriter& writer);

struct ReportModes {
    ReportReading allReports;   // -all: decode_every_report
    ReportWriter* allText;      // -all: the text of every report
    ReportWriter* json;         // -json: the JSON Lines writer
    ReportWriter* jsonFindings;   // -json -why: the same with each report's findings
    // -why in text: a writer that adds the findings under each report of text.
    ReportWriter* (*textFindings)(ReportWriter& text);
};

// A mode the build lacks is nullptr, and its option word is then a file name
// like any other argument.
ReportModes report_modes();
