// QDDiag: IUnknown (with aggregation), IDispatch from the registered type
// library, the members of IQDDiag and those IQDDiag2 adds.
#include "diag_object.h"

#include "diag_report.h"
#include "every_report_response.h"
#include "prefix_store.h"
#include "qdw_server.h"
#include "server_module.h"
#include "type_library.h"

#include <new>

namespace {

// Implements a COM object that can stand alone or live inside an aggregating one. The public
// IUnknown methods forward to the outer object when there is one, while InnerUnknown reaches this
// object's own count and interface lookup. The dispatch methods fetch the type information and
// leave names and arguments to OLE Automation, which calls back into the property methods. Those
// check the result pointer and hand the work to the decoding and prefix functions.
// create_diag_object makes the instance, asks it for an interface and drops the creator's
// reference.
class DiagObject final : public IQDDiag2 {
public:
    explicit DiagObject(IUnknown* outerUnknown) : outer(outerUnknown)
    {
        // This empties the prefix of instances already alive too: after a put_Prefix on one
        // object, creating a second makes the first one's get_Prefix return the empty text.
        prefix_instance_created();
        server_lock();
    }
    ~DiagObject()
    {
        // Dropping the last lock only signals the idle monitor, which waits out its idle time
        // before it ends the message loop.
        server_unlock();
        prefix_instance_ended();
    }
    DiagObject(const DiagObject&) = delete;
    DiagObject& operator=(const DiagObject&) = delete;

    // The identity an aggregating object holds; without an outer object the
    // interface pointer itself is the identity.
    IUnknown* inner_unknown() { return outer ? static_cast<IUnknown*>(&inner) : static_cast<IQDDiag2*>(this); }

    // In an aggregate the outer object must answer, so that a client reaches the same identity
    // from whichever interface it holds.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        return outer ? outer->QueryInterface(iid, out) : query(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return outer ? outer->AddRef() : ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return outer ? outer->Release() : release(); }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID locale, ITypeInfo** result) override
    {
        if (!result)
            return E_POINTER;
        ITypeInfo* info = nullptr;
        const HRESULT hr = diag_type_info(locale, &info);
        *result = info;
        // The type information is a borrowed pointer from the module's cache, so the caller needs
        // a reference of its own to release.
        if (info)
            info->AddRef();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        // Borrowed from the cache, hence no Release here or in Invoke.
        ITypeInfo* info = nullptr;
        const HRESULT hr = diag_type_info(locale, &info);
        return FAILED(hr) ? hr : DispGetIDsOfNames(info, names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override
    {
        // The parameter is reserved in IDispatch and has to be IID_NULL.
        if (!IsEqualIID(iid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* info = nullptr;
        const HRESULT hr = diag_type_info(locale, &info);
        if (FAILED(hr))
            return hr;
        // DispInvoke calls through the vtable the type information describes, so it needs the
        // IQDDiag2 pointer itself.
        return DispInvoke(static_cast<IQDDiag2*>(this), info, member, flags, params, result, exception,
                          argumentError);
    }

    HRESULT STDMETHODCALLTYPE get_QDDiag(BSTR response, BSTR* report) override
    {
        if (!report)
            return E_POINTER;
        return decode_response(response, report);
    }
    HRESULT STDMETHODCALLTYPE get_Prefix(BSTR* value) override
    {
        if (!value)
            return E_POINTER;
        *value = prefix_as_bstr();
        // Automation reads a null BSTR as empty text, so a failed allocation has to be reported or
        // it would pass for an empty prefix.
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE put_Prefix(BSTR value) override { return replace_prefix(value); }

    HRESULT STDMETHODCALLTYPE get_AllReports(BSTR response, BSTR* text) override
    {
        if (!text)
            return E_POINTER;
        return every_report_response(response, ReportFormat::Text, text);
    }
    HRESULT STDMETHODCALLTYPE get_AllReportsJson(BSTR response, BSTR* lines) override
    {
        if (!lines)
            return E_POINTER;
        return every_report_response(response, ReportFormat::Json, lines);
    }
    HRESULT STDMETHODCALLTYPE get_CallTable(BSTR response, BSTR* table) override
    {
        if (!table)
            return E_POINTER;
        return every_report_response(response, ReportFormat::Calls, table);
    }

private:
    // The non-delegating IUnknown of an aggregated instance.
    struct InnerUnknown final : IUnknown {
        DiagObject* self;
        explicit InnerUnknown(DiagObject* owner) : self(owner) {}
        // Goes straight to query: the owner's public QueryInterface would forward to the outer
        // object, which may be the very caller.
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return self->query(iid, out); }
        ULONG STDMETHODCALLTYPE AddRef() override { return ++self->references; }
        ULONG STDMETHODCALLTYPE Release() override { return self->release(); }
    };

    HRESULT query(REFIID iid, void** out)
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = inner_unknown();
        } else if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IQDDiag) || IsEqualIID(iid, IID_IQDDiag2)) {
            *out = static_cast<IQDDiag2*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // Counting through the pointer handed out charges the right object: in an aggregate,
        // IUnknown raises the inner count and the other interfaces raise the outer one.
        static_cast<IUnknown*>(*out)->AddRef();
        return S_OK;
    }

    ULONG release()
    {
        // Copied to a local because the member is gone after the delete.
        const ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    // Held without a reference: the outer object owns this one, and a reference back would keep
    // both alive for good.
    IUnknown* outer;
    InnerUnknown inner{this};
    ULONG references = 1;   // the creator's, given up once the asked-for interface is handed out
};

} // namespace

HRESULT create_diag_object(IUnknown* outer, REFIID iid, void** out)
{
    *out = nullptr;
    DiagObject* object = new (std::nothrow) DiagObject(outer);
    if (!object)
        return E_OUTOFMEMORY;
    IUnknown* identity = object->inner_unknown();
    // For a standalone object the count goes from 1 to 2 here and back to 1 below. If the
    // interface is refused it goes from 1 to 0, and the Release deletes the object.
    const HRESULT hr = identity->QueryInterface(iid, out);
    identity->Release();
    return hr;
}
