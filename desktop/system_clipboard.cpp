#include "system_clipboard.h"

#include <cstring>

bool SystemClipboard::open() { return OpenClipboard(nullptr) != 0; }

std::string_view SystemClipboard::text()
{
    HANDLE block = GetClipboardData(CF_TEXT);
    const char* text = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (!text)
        return {};
    data = block;
    // Another program may have put text without a closing zero: the block's
    // end ends it then.
    const SIZE_T size = GlobalSize(block);
    const void* zero = std::memchr(text, '\0', size);
    return std::string_view(text, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : size);
}

void SystemClipboard::close()
{
    if (data)
        GlobalUnlock(data);
    data = nullptr;
    CloseClipboard();
}
