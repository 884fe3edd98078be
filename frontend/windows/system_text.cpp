#include "system_text.h"

SystemText::SystemText(DWORD code)
{
    // Allocated by the system, so that a long text comes whole; inserts are
    // not expanded, as there is nothing to put in them.
    length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                            nullptr, code, 0, reinterpret_cast<char*>(&block), 0, nullptr);
    if (length == 0) {
        LocalFree(block);
        block = nullptr;
    }
}

SystemText::~SystemText() { LocalFree(block); }
