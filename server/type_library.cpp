// Type-library registration and the cached type information of the default
// interface, IQDDiag2, which holds IQDDiag's members too.
#include "type_library.h"

#include "module_file.h"
#include "qdw_server.h"
#include "registry_sets.h"
#include "server_guids.h"
#include "system_text.h"

#include <oleauto.h>

namespace {

// Keys below HKEY_CLASSES_ROOT for one version of the library. Each further constant goes one
// level deeper: the version key, the entry for locale 0 under it, and that entry's win32 key.
// Removal has to go from the deepest upwards, because RegDeleteKeyA refuses a key that still has
// subkeys.
constexpr const char* LibraryKey = "TypeLib\\" QD_GUID_TEXT(QD_LIBID_GUID) "\\" QD_TYPELIB_VERSION_TEXT;
constexpr const char* NeutralKey = "TypeLib\\" QD_GUID_TEXT(QD_LIBID_GUID) "\\" QD_TYPELIB_VERSION_TEXT "\\0";
constexpr const char* NeutralWin32Key = "TypeLib\\" QD_GUID_TEXT(QD_LIBID_GUID) "\\" QD_TYPELIB_VERSION_TEXT "\\0\\win32";

// The one reference that diag_type_info lends to its callers; null until a load succeeds and again
// after release_diag_type_info.
ITypeInfo* cachedInfo = nullptr;

// A BSTR owned for one scope.
struct WidePath {
    BSTR text = nullptr;
    // The first conversion only measures, and its count includes the final zero. SysAllocStringLen
    // adds room for a terminator itself, so it gets one unit less: a four-letter path measures 5,
    // asks for 4, and the second conversion fills all 5. When either step fails, text stays null,
    // which the users of this type check.
    explicit WidePath(const std::string& path)
    {
        const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
        if (units > 0) {
            text = SysAllocStringLen(nullptr, static_cast<UINT>(units - 1));
            if (text)
                MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, text, units);
        }
    }
    ~WidePath() { SysFreeString(text); }
    WidePath(const WidePath&) = delete;
    WidePath& operator=(const WidePath&) = delete;
};

HRESULT load_from(const std::string& path, ITypeLib** library)
{
    WidePath wide(path);
    if (!wide.text)
        return E_OUTOFMEMORY;
    return LoadTypeLib(wide.text, library);
}

HRESULT write_neutral_entry(const std::string& path)
{
    HKEY key = nullptr;
    HRESULT hr = from_status(RegCreateKeyExA(HKEY_CLASSES_ROOT, NeutralWin32Key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_WRITE, nullptr, &key, nullptr));
    if (FAILED(hr))
        return hr;
    // The size of a REG_SZ value counts its terminating zero, hence the one added.
    hr = from_status(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                    static_cast<DWORD>(path.size() + 1)));
    RegCloseKey(key);
    return hr;
}

// A key that is already gone counts as removed, so unregistering can be repeated after it stopped
// halfway.
HRESULT remove_key_if_there(const char* path)
{
    const LSTATUS status = RegDeleteKeyA(HKEY_CLASSES_ROOT, path);
    return status == ERROR_FILE_NOT_FOUND ? S_OK : from_status(status);
}

} // namespace

HRESULT load_own_type_library(const std::string& modulePath, ITypeLib** library, std::string& loadedFrom)
{
    *library = nullptr;
    HRESULT hr = load_from(modulePath, library);
    if (SUCCEEDED(hr)) {
        loadedFrom = modulePath;
        return hr;
    }
    // When both places fail, the caller gets the error of this second attempt, and loadedFrom
    // stays as it was.
    const std::string besides = with_extension(modulePath, ".tlb");
    hr = load_from(besides, library);
    if (SUCCEEDED(hr))
        loadedFrom = besides;
    return hr;
}

HRESULT register_type_library(const std::string& modulePath)
{
    ITypeLib* library = nullptr;
    std::string path;
    HRESULT hr = load_own_type_library(modulePath, &library, path);
    if (FAILED(hr))
        return hr;
    WidePath widePath(path);
    WidePath helpFolder(std::string(folder_of(path)));
    // What gets registered is the path that really loaded, which may be the .tlb and not the
    // module. The library is released before hr is looked at, so failure doesn't leak it.
    hr = widePath.text && helpFolder.text ? RegisterTypeLib(library, widePath.text, helpFolder.text) : E_OUTOFMEMORY;
    library->Release();
    if (FAILED(hr))
        return hr;
    return write_neutral_entry(path);
}

HRESULT unregister_type_library(const std::string& modulePath)
{
    if (!class_key_exists(LibraryKey))
        return S_OK;
    // Our own neutral entry first, so that UnRegisterTypeLib finds the
    // version key empty and removes it whole.
    HRESULT hr = remove_key_if_there(NeutralWin32Key);
    if (SUCCEEDED(hr))
        hr = remove_key_if_there(NeutralKey);
    if (FAILED(hr))
        return hr;

    // UnRegisterTypeLib wants the library's id, version, locale and system kind; they are read
    // from the library itself, so it must be loadable here too.
    ITypeLib* library = nullptr;
    std::string path;
    hr = load_own_type_library(modulePath, &library, path);
    if (FAILED(hr))
        return hr;
    TLIBATTR* attributes = nullptr;
    hr = library->GetLibAttr(&attributes);
    if (SUCCEEDED(hr)) {
        using UnregisterFunction = HRESULT(WINAPI*)(REFGUID, WORD, WORD, LCID, SYSKIND);
        HMODULE automation = LoadLibraryA("oleaut32.dll");
        FARPROC found = automation ? GetProcAddress(automation, "UnRegisterTypeLib") : nullptr;
        if (found) {
            auto unregister = reinterpret_cast<UnregisterFunction>(reinterpret_cast<void*>(found));
            hr = unregister(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid,
                            attributes->syskind);
        }
        library->ReleaseTLibAttr(attributes);
        if (automation)
            FreeLibrary(automation);
    }
    library->Release();
    return hr;
}

HRESULT diag_type_info(LCID locale, ITypeInfo** info)
{
    *info = nullptr;
    // The locale counts only for the call that loads; later calls get the same pointer whatever
    // locale they pass.
    if (!cachedInfo) {
        ITypeLib* library = nullptr;
        HRESULT hr = LoadRegTypeLib(LIBID_QDWLib, QD_TYPELIB_MAJOR, QD_TYPELIB_MINOR, locale, &library);
        if (FAILED(hr))
            return hr;
        hr = library->GetTypeInfoOfGuid(IID_IQDDiag2, &cachedInfo);
        library->Release();
        if (FAILED(hr))
            return hr;
    }
    *info = cachedInfo;
    return S_OK;
}

void release_diag_type_info()
{
    // Clearing the pointer makes a second call harmless and lets diag_type_info load afresh.
    if (cachedInfo) {
        cachedInfo->Release();
        cachedInfo = nullptr;
    }
}
