// The program file's own path and the files named after it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The full path of the module, however long; empty when the system gives none.
std::string module_path(HMODULE module);

// The path with the file name's extension replaced by extension (".ini"),
// or extension appended when the name has none. A dot in a folder name is
// no extension.
std::string with_extension(std::string_view path, std::string_view extension);

// The folder of a path, up to and including its last '\', '/' or ':'.
std::string_view folder_of(std::string_view path);
