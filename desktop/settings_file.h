// The settings file beside the program: #qdw.ini for #qdw.exe, read only.
#pragma once

#include <string>
#include <windows.h>

inline constexpr const char* SettingsSection = "Default";

// The program's path with its extension replaced by ".ini" (see
// with_extension); empty when the system gives no module path (then every
// key takes its default).
std::string settings_file_of(HINSTANCE instance);
