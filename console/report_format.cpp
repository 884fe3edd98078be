// The one place where a run's options choose how its reports are read and
// written.
#include "report_format.h"

#include "all_reports.h"
#include "console_options.h"
#include "json_stream.h"

#include <cstdio>

int decode_in_format(const ConsoleOptions& options, DecodeSource& source, const char*)
{
    switch (options.format) {
    case ReportFormat::Text:
        return decode_all_reports(source);
    case ReportFormat::Json:
        source.json = true;
        return options.allReports ? decode_all_reports(source) : decode_json_report(source);
    case ReportFormat::Csv:
    case ReportFormat::Calls:
        // FORMATS NOT YET WIRED: the call table and CSV writers join here.
        break;
    }
    std::fputs("qd: this format is not in this build\n", stderr);
    return 1;
}
