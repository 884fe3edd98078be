// The system's texts for error codes.
#pragma once

#include <windows.h>

#include <string_view>

// The system's message for an error code or HRESULT, whole and as the system
// gives it (usually ending in CR LF), held in a block of the system's; empty
// when it has none. Never throws, so that it can tell of a failed allocation.
class SystemText {
public:
    explicit SystemText(DWORD code);
    ~SystemText();
    SystemText(const SystemText&) = delete;
    SystemText& operator=(const SystemText&) = delete;

    bool empty() const { return length == 0; }
    const char* c_str() const { return block; }   // zero-terminated; only when not empty
    std::string_view text() const { return {block, length}; }

private:
    char* block = nullptr;
    DWORD length = 0;
};

// A registry call's status as an HRESULT.
inline HRESULT from_status(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }
