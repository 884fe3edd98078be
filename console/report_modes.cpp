// Builds with a heap and memory to spare have every mode.
#include "report_modes.h"

#include "mode_options.h"
#include "more_reports.h"
#include "report_run.h"

ReportModes report_modes() { return {run_reports, take_mode_option, hint_more_reports}; }
