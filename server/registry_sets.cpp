// Writing and removing the server's registry sets with plain registry calls.
#include "registry_sets.h"

#include "server_guids.h"
#include "system_text.h"

#include <string>

namespace {

// Describes the server's registration as two constant tables and walks them under
// HKEY_CLASSES_ROOT, forwards to write and backwards to remove. Row order matters: a key stands
// before its values and subkeys, so removal has dealt with those by the time it reaches the key.
// Writing stops at the first failure, while removal carries on and returns the first failure it
// met.
#define QD_APPID QD_GUID_TEXT(QD_APPID_GUID)
#define QD_CLSID QD_GUID_TEXT(QD_CLSID_GUID)
#define QD_CLSID_KEY "CLSID\\" QD_CLSID

using enum EntryKind;

// The AppID key also holds the entries of other programs, which is why its row is Keep.
constexpr RegistryEntry ApplicationEntries[] = {
    {Keep, "AppID"},
    {Key, "AppID\\" QD_APPID},
    {Value, "AppID\\" QD_APPID, nullptr, "#qdw"},
    {Key, "AppID\\#qdw.EXE"},
    {Value, "AppID\\#qdw.EXE", "AppID", QD_APPID},
};

// The Fresh row for the class key must precede the other rows below that key, since it wipes
// whatever is there. LocalServerValue carries no data, because the command depends on where the
// program lies.
constexpr RegistryEntry ClassEntries[] = {
    {Key, "Qdw.QDDiag.1"},
    {Value, "Qdw.QDDiag.1", nullptr, "QDDiag Class"},
    {Key, "Qdw.QDDiag.1\\CLSID"},
    {Value, "Qdw.QDDiag.1\\CLSID", nullptr, QD_CLSID},
    {Key, "Qdw.QDDiag"},
    {Value, "Qdw.QDDiag", nullptr, "QDDiag Class"},
    {Key, "Qdw.QDDiag\\CLSID"},
    {Value, "Qdw.QDDiag\\CLSID", nullptr, QD_CLSID},
    {Key, "Qdw.QDDiag\\CurVer"},
    {Value, "Qdw.QDDiag\\CurVer", nullptr, "Qdw.QDDiag.1"},
    {Keep, "CLSID"},
    {Fresh, QD_CLSID_KEY},
    {Value, QD_CLSID_KEY, nullptr, "QDDiag Class"},
    {Value, QD_CLSID_KEY, "AppID", QD_APPID},
    {Key, QD_CLSID_KEY "\\ProgID"},
    {Value, QD_CLSID_KEY "\\ProgID", nullptr, "Qdw.QDDiag.1"},
    {Key, QD_CLSID_KEY "\\VersionIndependentProgID"},
    {Value, QD_CLSID_KEY "\\VersionIndependentProgID", nullptr, "Qdw.QDDiag"},
    {Fresh, QD_CLSID_KEY "\\Programmable"},
    {Key, QD_CLSID_KEY "\\LocalServer32"},
    {LocalServerValue, QD_CLSID_KEY "\\LocalServer32"},
    {Key, QD_CLSID_KEY "\\TypeLib"},
    {Value, QD_CLSID_KEY "\\TypeLib", nullptr, QD_GUID_TEXT(QD_LIBID_GUID)},
};

bool missing(LSTATUS status) { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

// Opens the key if it already exists, so registering again works. On success the caller closes the
// handle.
HRESULT create_key(const char* path, HKEY* key)
{
    return from_status(RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_WRITE, nullptr, key, nullptr));
}

bool is_value(const RegistryEntry& entry)
{
    return entry.kind == EntryKind::Value || entry.kind == EntryKind::LocalServerValue;
}

HRESULT write_entry(const RegistryEntry& entry, std::string_view localServer)
{
    if (entry.kind == EntryKind::Fresh) {
        const LSTATUS removed = RegDeleteTreeA(HKEY_CLASSES_ROOT, entry.key);
        // On a first registration there is nothing to delete, so a missing key is no error.
        if (removed != ERROR_SUCCESS && !missing(removed))
            return from_status(removed);
    }
    HKEY key = nullptr;
    HRESULT hr = create_key(entry.key, &key);
    if (FAILED(hr))
        return hr;
    if (is_value(entry)) {
        // Only value rows may get here, as data is null in the others. The copy also guarantees a
        // terminating zero, which a string_view does not.
        const std::string data(entry.kind == EntryKind::LocalServerValue ? localServer : entry.data);
        // REG_SZ data is sized with its terminating zero: "#qdw" has 4 characters and is stored as
        // 5 bytes.
        hr = from_status(RegSetValueExA(key, entry.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                        static_cast<DWORD>(data.size() + 1)));
    }
    RegCloseKey(key);
    return hr;
}

// A key that still holds subkeys the set does not list stays with them.
HRESULT remove_key(const char* path)
{
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key);
    if (missing(status))
        return S_OK;
    if (status != ERROR_SUCCESS)
        return from_status(status);
    DWORD subkeys = 0;
    status = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return from_status(status);
    // Listed subkeys are normally gone by now, as Qdw.QDDiag is reached after its CurVer and CLSID
    // rows. RegDeleteKeyA refuses a key with subkeys, so stopping here keeps that from counting as
    // a failure.
    if (subkeys > 0)
        return S_OK;
    status = RegDeleteKeyA(HKEY_CLASSES_ROOT, path);
    return missing(status) ? S_OK : from_status(status);
}

HRESULT remove_value(const RegistryEntry& entry)
{
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_CLASSES_ROOT, entry.key, 0, KEY_SET_VALUE, &key);
    if (missing(status))
        return S_OK;
    if (status != ERROR_SUCCESS)
        return from_status(status);
    // A null name deletes the key's default value.
    status = RegDeleteValueA(key, entry.name);
    RegCloseKey(key);
    return missing(status) ? S_OK : from_status(status);
}

} // namespace

// The extern declaration in the header gives these const objects external linkage. Their length
// follows the arrays, so a new row needs no change here.
const std::span<const RegistryEntry> ApplicationSet(ApplicationEntries);
const std::span<const RegistryEntry> ClassSet(ClassEntries);

// Rows written before a failure stay in place. Only a LocalServerValue row uses localServer, so
// ApplicationSet can be written with an empty one.
HRESULT write_registry_set(std::span<const RegistryEntry> set, std::string_view localServer)
{
    for (const RegistryEntry& entry : set) {
        const HRESULT hr = write_entry(entry, localServer);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT remove_registry_set(std::span<const RegistryEntry> set)
{
    // Values and subkeys go before the keys that hold them. One entry that
    // cannot go does not keep the others.
    HRESULT first = S_OK;
    for (auto entry = set.rbegin(); entry != set.rend(); ++entry) {
        HRESULT hr = S_OK;
        switch (entry->kind) {
        case EntryKind::Keep:
            break;
        case EntryKind::Key:
        case EntryKind::Fresh:
            hr = remove_key(entry->key);
            break;
        case EntryKind::Value:
        case EntryKind::LocalServerValue:
            hr = remove_value(*entry);
            break;
        }
        // Later failures do not replace the first, and a later success does not clear it.
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    return first;
}

bool class_key_exists(const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
