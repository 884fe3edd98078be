#include "system_clipboard.h"

bool SystemClipboard::open() { return OpenClipboard(nullptr) != 0; }

std::string_view SystemClipboard::text()
{
    HANDLE block = GetClipboardData(CF_TEXT);
    const char* text = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (!text)
        return {};
    data = block;
    return text;
}

void SystemClipboard::close()
{
    if (data)
        GlobalUnlock(data);
    data = nullptr;
    CloseClipboard();
}
