// The command COM starts the server with, as registration writes it.
#pragma once

#include <string>
#include <string_view>

// The short (8.3) form of a path, or empty when the file system has none.
std::string short_path(const std::string& path);

// The LocalServer32 command: the short form when there is one, else the path
// as it reads; in double quotes when it holds a blank, so that no other
// program earlier on that path is started in its place.
std::string local_server_command(std::string_view longPath, std::string_view shortForm);
