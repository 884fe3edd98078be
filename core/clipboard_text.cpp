// The clipboard is held open only while its text is copied.
#include "clipboard_text.h"

#include "line_output.h"
#include "scanner.h"

#include <cstring>
#include <windows.h>

// Opens the clipboard, locks its text, copies it from the report marker on into malloc memory that
// the caller owns, then unlocks and closes.
TextCopy copy_clipboard_report()
{
    if (!OpenClipboard(nullptr)) {
        append_line({"cannot open clipboard!"});
        return nullptr;
    }
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (!text) {
        append_line({"no text data in clipboard available!"});
        CloseClipboard();
        return nullptr;
    }
    TextCopy copy;
    if (const char* marker = find_report_marker(text)) {
        // The extra byte is the terminating NUL, which memcpy takes along.
        const std::size_t size = std::strlen(marker) + 1;
        copy.reset(static_cast<char*>(std::malloc(size)));
        if (copy)
            std::memcpy(copy.get(), marker, size);
        else
            append_line({"stack overflow!"});
    } else {
        append_line({"no statistics data in clipboard available!"});
    }
    // marker points into the locked block, so unlocking waits until the copy is made.
    GlobalUnlock(data);
    CloseClipboard();
    return copy;
}
