// Builds with a heap and memory to spare have every mode.
#include "report_modes.h"

#include "all_reports.h"
#include "json_stream.h"

ReportModes report_modes() { return {decode_all_reports, decode_json_report}; }
