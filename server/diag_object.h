// The QDDiag automation object: decodes a response string and returns the
// report.
#pragma once

#include <windows.h>
#include <unknwn.h>

// A new instance (aggregated when outer is given), asked for iid. The
// instance holds one server lock for its life.
HRESULT create_diag_object(IUnknown* outer, REFIID iid, void** out);
