// One decode of a response string in the automation object's terms.
#pragma once

#include <windows.h>
#include <oleauto.h>

// Decodes the response (a null BSTR is the empty text) into a new BSTR:
// S_OK with a report marker, S_FALSE without one, E_OUTOFMEMORY with a
// null result.
HRESULT decode_response(BSTR response, BSTR* report);

struct ReportBuffer;

// The collected text as a new BSTR in *out: S_OK, or E_OUTOFMEMORY with a
// null result when lines went missing or no BSTR can be had (a text with
// lines missing is no answer).
HRESULT report_text(const ReportBuffer& buffer, BSTR* out);
