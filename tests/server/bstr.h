// A BSTR owned by a test for one scope, made from and read as 8-bit text.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>

struct Bstr {
    BSTR text = nullptr;
    Bstr() = default;
    explicit Bstr(const std::wstring& wide);
    explicit Bstr(std::string_view value);
    ~Bstr() { SysFreeString(text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    std::string str() const;
};

// A BSTR whose header claims 0x7FFFFFFF units, too long for any conversion;
// its text is never read. Pass text.
struct TooLongBstr {
    DWORD bytes = 0xFFFFFFFEu;
    wchar_t text[2] = {L'x', L'\0'};
};
