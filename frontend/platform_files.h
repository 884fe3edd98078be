// What log_file.cpp needs from the platform, one file per platform.
#pragma once

#include <cstdio>

enum class FileKind { Directory, Regular, Other, Unknown };

// Opens for reading in text mode, with the platform's sharing mode if it has
// one: others may read but not write the file meanwhile.
std::FILE* open_text_file(const char* name);

// What the open stream is; Unknown when the system cannot say.
FileKind file_kind(std::FILE* stream);
