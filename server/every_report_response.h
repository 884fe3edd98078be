// Every report of a response string, for the members IQDDiag2 adds.
#pragma once

#include "every_report_text.h"

#include <windows.h>
#include <oleauto.h>

// The response (a null BSTR is the empty text) read by the every-report
// rules into a new BSTR: as Text, the banner and the reports with the line
// prefix in front of every line; as JsonLines, one object a line and no
// prefix, for a prefix would make the lines no JSON; as CallTable, the
// table of `qd -calls` (no banner) with the prefix. S_OK when it held a
// report, S_FALSE when not, E_OUTOFMEMORY with a null result.
HRESULT every_report_response(BSTR response, EveryReportForm form, BSTR* out);
