// The every-report reading of one response, collected through an output
// made for the call into a buffer made for the call.
#include "every_report_response.h"

#include "banner.h"
#include "diag_report.h"
#include "growing_report.h"
#include "out_of_memory.h"
#include "prefix_store.h"
#include "report_buffer.h"
#include "report_count.h"
#include "reports.h"
#include "text_conversion.h"

#include <string_view>

HRESULT every_report_response(BSTR response, ReportFormat format, BSTR* out)
{
    *out = nullptr;
    ReportBuffer buffer;
    if (!buffer.text)
        return E_OUTOFMEMORY;
    NarrowText narrow;
    if (const HRESULT converted = narrow_response(response, narrow); FAILED(converted))
        return converted;

    const ReportFormatRow& row = format_row(format);
    const auto reports = unless_out_of_memory(
        [&]() -> long long {
            GrowingReportOutput lines(buffer, row.textLines ? shared_prefix() : std::string_view());
            // As the console writes them: the banner before -all's text only.
            if (format == ReportFormat::Text)
                write_banner(lines);
            const auto writer = make_report_writer(format, lines, {.every = true});
            CountingWriter counting(*writer);
            decode_text_reports(Reading::EveryReport, std::string_view(narrow.text(), narrow.length()), counting);
            counting.end_run();
            return static_cast<long long>(counting.reports());
        },
        [] { return -1LL; });
    if (reports < 0)
        return E_OUTOFMEMORY;
    const HRESULT made = report_text(buffer, out);
    if (FAILED(made))
        return made;
    return reports > 0 ? S_OK : S_FALSE;
}
