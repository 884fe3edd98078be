// The ClipboardText mode's steps: open the clipboard, take its text, copy it
// from the first report marker on, give the clipboard back. The clipboard
// itself belongs to the front-end that has one.
#pragma once

#include <cstdlib>
#include <memory>
#include <string_view>

class ReportWriter;
struct ScanState;

inline constexpr std::string_view CannotOpenClipboard = "cannot open clipboard!";

class ClipboardSource {
public:
    // False when the clipboard cannot be opened.
    virtual bool open() = 0;
    // The text the clipboard holds, up to its first zero byte, valid until
    // close; a view without data when the clipboard holds no text.
    virtual std::string_view text() = 0;
    // Gives the text back and closes the clipboard; called after every
    // successful open.
    virtual void close() = 0;

    // The ClipboardText decode of this clipboard into state, rows written by
    // writer:
    // 0, or 1 when it stopped early with a message. A virtual member, so
    // that only a program that has a clipboard links it and the allocator
    // its copy needs; not meant to be overridden.
    virtual int decode_report(ScanState& state, ReportWriter& writer);

protected:
    ~ClipboardSource() = default;
};

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using TextCopy = std::unique_ptr<char, FreeText>;

// A zero-terminated copy of the clipboard text from its first report marker
// on. When there is none, tells writer the message that says why and returns
// an empty copy; without a clipboard (nullptr) it cannot be opened.
TextCopy copy_clipboard_report(ClipboardSource* clipboard, ReportWriter& writer);
