// The server's registry entries under HKEY_CLASSES_ROOT, written and removed
// as sets. Each set is a REGISTRY resource of the program: one entry a line,
// fields separated by TAB:
//   keep  <key>                     created, never removed
//   key   <key>                     created, removed when it holds no unlisted subkey
//   fresh <key>                     removed with everything in it, then created
//   value <key> <name> <data>       string value; name "@" is the default value
// In data, %LOCALSERVER% stands for the program's LocalServer32 command.
#pragma once

#include <windows.h>

#include <string_view>

inline constexpr int ApplicationSetId = 100;
inline constexpr int ClassSetId = 101;

// S_OK, or the HRESULT of the first entry that could not be written.
HRESULT write_registry_set(std::string_view script, std::string_view localServer);
// S_OK, or the HRESULT of the first entry that is there but could not be
// removed; entries already missing are passed over.
HRESULT remove_registry_set(std::string_view script);

// The text of a REGISTRY resource of the module (empty when it has none).
std::string_view registry_script(HMODULE module, int id);
