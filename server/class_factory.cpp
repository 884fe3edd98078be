// IClassFactory for QDDiag.
#include "class_factory.h"

#include "diag_object.h"
#include "qdw_server.h"
#include "server_module.h"

#include <atomic>

namespace {

// Publishes one static factory to COM. register_class_object registers it and stores the cookie,
// COM then calls CreateInstance, which hands the request to create_diag_object, and
// revoke_class_object withdraws it with that cookie. The factory's own count only supplies return
// values; LockServer works on the server's lock instead.
class DiagClassFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }   // static object: never freed

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // An aggregating object must first ask for IUnknown, because it needs the non-delegating
        // one to control the inner object's life. create_diag_object relies on this check.
        if (outer && !IsEqualIID(iid, IID_IUnknown))
            return CLASS_E_NOAGGREGATION;
        return create_diag_object(outer, iid, out);
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            server_lock();
        else
            server_unlock();
        return S_OK;
    }

private:
    std::atomic<ULONG> references{0};
};

DiagClassFactory factory;
DWORD classCookie = 0;

} // namespace

IClassFactory* diag_class_factory() { return &factory; }

HRESULT register_class_object()
{
    return CoRegisterClassObject(CLSID_QDDiag, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &classCookie);
}

void revoke_class_object()
{
    // A zero cookie means nothing is registered, so a second call does nothing.
    if (classCookie) {
        CoRevokeClassObject(classCookie);
        classCookie = 0;
    }
}
