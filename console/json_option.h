// The -json mode where the build has room for it.
#pragma once

#include "decoder.h"

using JsonReportDecoder = int (*)(DecodeSource& source);

// decode_json_report, or nullptr where the build has no heap for the JSON
// text (DOS). Without it "-json" is a file name like any other argument.
JsonReportDecoder json_report_decoder();
