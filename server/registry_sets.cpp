// Interpreter of the registry-set scripts.
#include "registry_sets.h"

#include "system_text.h"

#include <array>
#include <string>
#include <vector>

namespace {

enum class EntryKind { Keep, Key, Fresh, Value };

struct EntryWord {
    std::string_view word;
    EntryKind kind;
};

constexpr std::array<EntryWord, 4> EntryWords{{
    {"keep", EntryKind::Keep},
    {"key", EntryKind::Key},
    {"fresh", EntryKind::Fresh},
    {"value", EntryKind::Value},
}};

struct Entry {
    EntryKind kind;
    std::string key;
    std::string name;   // empty: the default value
    std::string data;
};

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

std::string substitute(std::string_view data, std::string_view localServer)
{
    constexpr std::string_view Placeholder = "%LOCALSERVER%";
    std::string result(data);
    for (std::size_t at = result.find(Placeholder); at != std::string::npos;
         at = result.find(Placeholder, at + localServer.size()))
        result.replace(at, Placeholder.size(), localServer);
    return result;
}

// Lines that are not entries (blank, unknown word) are skipped.
std::vector<Entry> parse(std::string_view script, std::string_view localServer)
{
    std::vector<Entry> entries;
    for (std::string_view line : split(script, '\n')) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0'))
            line.remove_suffix(1);
        const std::vector<std::string_view> fields = split(line, '\t');
        if (fields.size() < 2)
            continue;
        for (const EntryWord& entryWord : EntryWords) {
            if (entryWord.word != fields[0])
                continue;
            Entry entry{entryWord.kind, std::string(fields[1]), {}, {}};
            if (entry.kind == EntryKind::Value) {
                if (fields.size() < 4)
                    break;
                if (fields[2] != "@")
                    entry.name = fields[2];
                entry.data = substitute(fields[3], localServer);
            }
            entries.push_back(std::move(entry));
            break;
        }
    }
    return entries;
}

bool missing(LSTATUS status) { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

HRESULT create_key(const std::string& path, HKEY* key)
{
    return from_status(RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_WRITE, nullptr, key, nullptr));
}

HRESULT write_entry(const Entry& entry)
{
    if (entry.kind == EntryKind::Fresh) {
        const LSTATUS removed = RegDeleteTreeA(HKEY_CLASSES_ROOT, entry.key.c_str());
        if (removed != ERROR_SUCCESS && !missing(removed))
            return from_status(removed);
    }
    HKEY key = nullptr;
    HRESULT hr = create_key(entry.key, &key);
    if (FAILED(hr))
        return hr;
    if (entry.kind == EntryKind::Value)
        hr = from_status(RegSetValueExA(key, entry.name.empty() ? nullptr : entry.name.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(entry.data.c_str()),
                                        static_cast<DWORD>(entry.data.size() + 1)));
    RegCloseKey(key);
    return hr;
}

// A key that still holds subkeys the set does not list stays with them.
HRESULT remove_key(const std::string& path)
{
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key);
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
    if (subkeys > 0)
        return S_OK;
    status = RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
    return missing(status) ? S_OK : from_status(status);
}

HRESULT remove_value(const Entry& entry)
{
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_CLASSES_ROOT, entry.key.c_str(), 0, KEY_SET_VALUE, &key);
    if (missing(status))
        return S_OK;
    if (status != ERROR_SUCCESS)
        return from_status(status);
    status = RegDeleteValueA(key, entry.name.empty() ? nullptr : entry.name.c_str());
    RegCloseKey(key);
    return missing(status) ? S_OK : from_status(status);
}

} // namespace

HRESULT write_registry_set(std::string_view script, std::string_view localServer)
{
    for (const Entry& entry : parse(script, localServer)) {
        const HRESULT hr = write_entry(entry);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT remove_registry_set(std::string_view script)
{
    const std::vector<Entry> entries = parse(script, {});
    // Values and subkeys go before the keys that hold them. One entry that
    // cannot go does not keep the others.
    HRESULT first = S_OK;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        HRESULT hr = S_OK;
        switch (entry->kind) {
        case EntryKind::Keep:
            break;
        case EntryKind::Key:
        case EntryKind::Fresh:
            hr = remove_key(entry->key);
            break;
        case EntryKind::Value:
            hr = remove_value(*entry);
            break;
        }
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    return first;
}

std::string_view registry_script(HMODULE module, int id)
{
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), "REGISTRY");
    if (!resource)
        return {};
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return std::string_view(static_cast<const char*>(data), SizeofResource(module, resource));
}
