// The system's texts for error codes.
#pragma once

#include <windows.h>

#include <string>

// The system's message for an error code or HRESULT, whole and as the system
// gives it (usually ending in CR LF); empty when it has none.
std::string system_error_text(DWORD code);

// A registry call's status as an HRESULT.
inline HRESULT from_status(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }
