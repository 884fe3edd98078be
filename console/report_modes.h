// The decode modes beyond the default one, where the build has room for them.
// Each kind of build has its own source file for this.
#pragma once

#include "decoder.h"

using ReportDecoder = int (*)(DecodeSource& source);

struct ReportModes {
    ReportDecoder allReports;   // -all: decode_all_reports
    ReportDecoder json;         // -json: decode_json_report
};

// A mode the build lacks is nullptr, and its option word is then a file name
// like any other argument.
ReportModes report_modes();
