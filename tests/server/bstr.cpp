/*
 * Makes BSTRs by explicit length, so embedded zeros survive, and reads them back as 8-bit text.
 */
#include "bstr.h"

#include "expected_report.h"

Bstr::Bstr(const std::wstring& wide) : text(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()))) {}

Bstr::Bstr(std::string_view value) : Bstr(widen(value)) {}

std::string Bstr::str() const { return narrow(text, SysStringLen(text)); }
