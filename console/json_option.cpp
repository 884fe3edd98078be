// Builds with a heap have the -json mode.
#include "json_option.h"

#include "json_stream.h"

JsonReportDecoder json_report_decoder() { return decode_json_report; }
