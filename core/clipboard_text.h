// Reading the Windows clipboard's text; compiled into the desktop program only.
#pragma once

#include <cstdlib>
#include <memory>

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using TextCopy = std::unique_ptr<char, FreeText>;

// A copy of the clipboard text from its first report marker on. When there is
// none, writes the message that says why and returns an empty copy.
TextCopy copy_clipboard_report();
