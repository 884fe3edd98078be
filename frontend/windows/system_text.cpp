#include "system_text.h"

std::string system_error_text(DWORD code)
{
    char* text = nullptr;
    // Allocated, so that a long text comes whole; inserts are not expanded,
    // as there is nothing to put in them.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length ? std::string(text, length) : std::string();
    LocalFree(text);
    return result;
}
