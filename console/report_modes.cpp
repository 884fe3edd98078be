// Builds with a heap and memory to spare have every mode.
#include "report_modes.h"

#include "every_report.h"
#include "json_lines.h"
#include "text_report.h"

ReportModes report_modes()
{
    static ReportsTextWriter allText;
    static JsonLinesWriter json;
    return {decode_every_report, &allText, &json};
}
