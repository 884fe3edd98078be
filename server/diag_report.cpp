// The report of one automation call, built in a buffer made for that call.
#include "diag_report.h"

#include "decoder.h"
#include "prefix_store.h"
#include "report_buffer.h"
#include "text_conversion.h"

// Converts the response to narrow text, decodes it into a buffer with the shared prefix, and
// returns the buffer as a BSTR. The narrow text must outlive the decode, which reads it through a
// plain pointer.
HRESULT decode_response(BSTR response, BSTR* report)
{
    *report = nullptr;
    NarrowText narrow;
    const HRESULT converted = narrow_response(response, narrow);
    if (FAILED(converted))
        return converted;

    ReportBuffer buffer;
    if (!buffer.text)
        return E_OUTOFMEMORY;
    ReportBufferOutput out(buffer, shared_prefix());
    DecodeSource source;
    source.text = narrow.text();
    const int result = decode_diagnostics(InputMode::WholeText, source, out);

    const HRESULT made = report_text(buffer, report);
    if (FAILED(made))
        return made;
    // S_FALSE is a success code, so the caller still receives and owns the text.
    return result == 1 ? S_FALSE : S_OK;
}

HRESULT report_text(const ReportBuffer& buffer, BSTR* out)
{
    if (buffer.linesLost)
        return E_OUTOFMEMORY;
    BSTR text = to_bstr(buffer.text, buffer.length, CP_ACP);
    if (!text)
        return E_OUTOFMEMORY;
    *out = text;
    return S_OK;
}
