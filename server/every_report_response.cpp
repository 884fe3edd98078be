// The every-report reading of one response, collected in a buffer made for
// the call.
#include "every_report_response.h"

#include "banner.h"
#include "diag_report.h"
#include "growing_report.h"
#include "line_output.h"
#include "out_of_memory.h"
#include "report_buffer.h"
#include "text_conversion.h"

#include <string_view>

namespace {

// The process-wide sink, buffer and prefix as they were before the call.
class CallScope {
public:
    CallScope(ReportBuffer& buffer, bool withoutPrefix)
        : buffer_(current_report_buffer()), sink_(line_sink()), prefix_(line_prefix())
    {
        set_report_buffer(&buffer);
        set_line_sink(append_growing);
        if (withoutPrefix)
            set_line_prefix({});
    }
    ~CallScope()
    {
        set_report_buffer(buffer_);
        set_line_sink(sink_);
        set_line_prefix(prefix_);
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    ReportBuffer* buffer_;
    LineSink sink_;
    std::string_view prefix_;
};

} // namespace

HRESULT every_report_response(BSTR response, EveryReportForm form, BSTR* out)
{
    *out = nullptr;
    ReportBuffer buffer;
    if (!buffer.text)
        return E_OUTOFMEMORY;
    NarrowText narrow;
    if (const HRESULT converted = narrow_response(response, narrow); FAILED(converted))
        return converted;

    const bool json = form == EveryReportForm::JsonLines;
    const auto reports = unless_out_of_memory(
        [&]() -> long long {
            CallScope scope(buffer, json);
            // As the console writes them: the banner before -all's text only.
            if (form == EveryReportForm::Text)
                write_banner();
            return static_cast<long long>(
                write_every_report(std::string_view(narrow.text(), narrow.length()), form).reports);
        },
        [] { return -1LL; });
    if (reports < 0)
        return E_OUTOFMEMORY;
    const HRESULT made = report_text(buffer, out);
    if (FAILED(made))
        return made;
    return reports > 0 ? S_OK : S_FALSE;
}
