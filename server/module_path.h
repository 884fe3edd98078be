// The program file's own path, as registration and the type library need it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The full path of the module (empty when the system gives none).
std::string module_path(HMODULE module);

// The short (8.3) form of a path, or empty when the file system has none.
std::string short_path(const std::string& path);

// The LocalServer32 command: the short form when there is one, else the path
// as it reads; in double quotes when it holds a blank, so that no other
// program earlier on that path is started in its place.
std::string local_server_command(std::string_view longPath, std::string_view shortForm);

// The path whose file extension is replaced by ".tlb" (appended when the file
// name has none).
std::string type_library_file_path(std::string_view path);

// The folder of a path, up to and including its last '\', '/' or ':'.
std::string_view folder_of(std::string_view path);
