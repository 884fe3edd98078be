// The Windows clipboard as the decoder's ClipboardText mode reads it.
#pragma once

#include "clipboard_text.h"

#include <windows.h>

class SystemClipboard final : public ClipboardSource {
public:
    bool open() override;
    std::string_view text() override;
    void close() override;

private:
    HANDLE data = nullptr;   // the locked CF_TEXT block, if any
};
