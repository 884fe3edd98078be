// C++ clients of QDDiag across processes: early-bound through the vtable
// and late-bound through IDispatch.
#pragma once

#include "com_support.h"
#include "qdw_server.h"

#include <string>

// A QDDiag object of #qdw.exe, started by COM when need be, through the
// interface asked for.
template <class Interface>
HRESULT create_remote(REFIID iid, Interface** object)
{
    return CoCreateInstance(CLSID_QDDiag, nullptr, CLSCTX_LOCAL_SERVER, iid, reinterpret_cast<void**>(object));
}

// The same through IQDDiag; nullptr when it cannot be made.
IQDDiag* create_remote_diag();

struct CallResult {
    HRESULT hr = E_FAIL;
    std::string text;
};

CallResult call_qddiag(IQDDiag* diag, BSTR response);
CallResult get_prefix(IQDDiag* diag);

// Late-bound calls by name.
CallResult dispatch_get(IDispatch* object, const wchar_t* name, BSTR argument, bool withArgument);
HRESULT dispatch_put(IDispatch* object, const wchar_t* name, BSTR value);

// The body of one load client: cycles of create, call, release; 0 when
// every report was right.
int run_load_client(int cycles);
