// Builds with a heap and memory to spare have every mode.
#include "report_modes.h"

#include "every_report.h"
#include "findings_text.h"
#include "json_lines.h"
#include "text_report.h"

namespace {

ReportWriter* text_findings(ReportWriter& text)
{
    static FindingsTextWriter writer(text);
    return &writer;
}

} // namespace

ReportModes report_modes()
{
    static ReportsTextWriter allText;
    static JsonLinesWriter json;
    static JsonLinesWriter jsonFindings(true);
    return {decode_every_report, &allText, &json, &jsonFindings, text_findings};
}
