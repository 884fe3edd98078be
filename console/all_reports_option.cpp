// Builds with memory to spare have the -all mode.
#include "all_reports_option.h"

#include "all_reports.h"

AllReportsDecoder all_reports_decoder() { return decode_all_reports; }
