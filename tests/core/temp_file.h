// A temporary file holding given text, opened for reading, removed at the end
// of its scope. Names are unique per process: some C libraries' tmpfile()
// hands every process the same names, which breaks tests running in parallel.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

class TempFile {
public:
    explicit TempFile(std::string_view text);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::FILE* stream() const { return file_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};
