// Early-bound and IDispatch client calls.
#include "com_clients.h"

#include "expected_report.h"

#include <cstdio>

IQDDiag* create_remote_diag()
{
    IQDDiag* diag = nullptr;
    return SUCCEEDED(create_remote(IID_IQDDiag, &diag)) ? diag : nullptr;
}

CallResult call_qddiag(IQDDiag* diag, BSTR response)
{
    // Takes over the string the call hands back and frees it on return, after str() has copied it.
    Bstr report;
    CallResult result;
    result.hr = diag->get_QDDiag(response, &report.text);
    result.text = report.str();
    return result;
}

CallResult get_prefix(IQDDiag* diag)
{
    Bstr prefix;
    CallResult result;
    result.hr = diag->get_Prefix(&prefix.text);
    result.text = prefix.str();
    return result;
}

namespace {

HRESULT dispid_of(IDispatch* object, const wchar_t* name, DISPID& id)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
}

} // namespace

CallResult dispatch_get(IDispatch* object, const wchar_t* name, BSTR argument, bool withArgument)
{
    CallResult result;
    DISPID id = 0;
    result.hr = dispid_of(object, name, id);
    // An unknown name ends here, so the caller gets the lookup's own error, such as
    // DISP_E_UNKNOWNNAME, and Invoke is not reached.
    if (FAILED(result.hr))
        return result;
    VARIANT argumentValue;
    VariantInit(&argumentValue);
    // The VARIANT only borrows the caller's BSTR. It must not be cleared here, or the string would
    // be freed twice.
    argumentValue.vt = VT_BSTR;
    argumentValue.bstrVal = argument;
    // withArgument, not a null argument, decides the count, so a null BSTR can still be sent as a
    // real argument.
    DISPPARAMS parameters{withArgument ? &argumentValue : nullptr, nullptr, withArgument ? 1u : 0u, 0};
    VARIANT value;
    VariantInit(&value);
    result.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &parameters, &value, nullptr,
                               nullptr);
    if (SUCCEEDED(result.hr) && value.vt == VT_BSTR)
        result.text = narrow(value.bstrVal, SysStringLen(value.bstrVal));
    // Frees the returned BSTR, so the text has to be copied out before this.
    VariantClear(&value);
    return result;
}

HRESULT dispatch_put(IDispatch* object, const wchar_t* name, BSTR value)
{
    DISPID id = 0;
    HRESULT hr = dispid_of(object, name, id);
    if (FAILED(hr))
        return hr;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = value;
    // IDispatch wants the new value of a property put as a named argument with this id; passed as
    // a plain positional one, it breaks that rule.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&argument, &named, 1, 1};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr,
                          nullptr);
}

int run_load_client(int cycles)
{
    // No prefix: every new instance of any client resets the process-wide
    // prefix, so with several clients at once only the empty one is certain.
    const Bstr response(CompleteResponse);
    const std::string expected = expected_report("", CompleteRows);
    int wrong = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        IQDDiag* diag = create_remote_diag();
        // A failed creation counts as one wrong cycle and the loop goes on, so a lost server shows
        // up in the printed count instead of as a crash on a null pointer.
        if (!diag) {
            ++wrong;
            continue;
        }
        const CallResult result = call_qddiag(diag, response.text);
        if (result.hr != S_OK || result.text != expected)
            ++wrong;
        diag->Release();
    }
    std::printf("load client: %d cycles, %d wrong\n", cycles, wrong);
    // With --load-client this becomes the process's exit code, which the Load test compares with
    // 0.
    return wrong == 0 ? 0 : 1;
}
