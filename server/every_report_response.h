// Every report of a response string, for the members IQDDiag2 adds.
#pragma once

#include "report_formats.h"

#include <windows.h>
#include <oleauto.h>

// The response (a null BSTR is the empty text) read by the every-report
// rules into a new BSTR, in a format of the table: Text, the banner and the
// reports with the Prefix in front of every line; Json, one object a line
// and no prefix, for a prefix would make the lines no JSON; Calls, the table
// of `qd -calls` (no banner) with the prefix. The prefix goes where the
// format's row says a prefix applies. S_OK when it held a report, S_FALSE
// when not, E_OUTOFMEMORY with a null result.
HRESULT every_report_response(BSTR response, ReportFormat format, BSTR* out);
