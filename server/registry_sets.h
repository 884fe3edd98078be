// The server's registry entries under HKEY_CLASSES_ROOT, written and removed
// as sets: a table of entries, written in order and removed in reverse.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

enum class EntryKind {
    Keep,    // created, never removed
    Key,     // created; removed when it holds no subkey of others
    Fresh,   // removed with everything in it, then created; removed like Key
    Value,   // a string value of the key; name nullptr is the key's default value
    LocalServerValue,   // the same, its data the program's LocalServer32 command
};

struct RegistryEntry {
    EntryKind kind;
    const char* key;
    const char* name = nullptr;
    const char* data = nullptr;
};

// The application's set (AppID) and the class's set (ProgIDs, CLSID).
extern const std::span<const RegistryEntry> ApplicationSet;
extern const std::span<const RegistryEntry> ClassSet;

// S_OK, or the HRESULT of the first entry that could not be written.
HRESULT write_registry_set(std::span<const RegistryEntry> set, std::string_view localServer);
// S_OK, or the HRESULT of the first entry that is there but could not be
// removed; entries already missing are passed over.
HRESULT remove_registry_set(std::span<const RegistryEntry> set);

// Whether the key at path under HKEY_CLASSES_ROOT exists.
bool class_key_exists(const char* path);
