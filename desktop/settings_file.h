// The settings file beside the program: #qdw.ini for #qdw.exe, read only.
#pragma once

#include <string>
#include <windows.h>

inline constexpr const char* SettingsSection = "Default";

// The module path with its file extension replaced by ".ini", or ".ini"
// added when the file name has none. A dot in a folder name is no extension.
std::string settings_file_path(const std::string& modulePath);

// The settings path of the program instance; empty when the module path
// cannot be had whole (then every key takes its default).
std::string settings_file_of(HINSTANCE instance);
