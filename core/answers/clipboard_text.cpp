// The clipboard is held open only while its text is copied.
#include "clipboard_text.h"

#include "report_writer.h"
#include "scanner.h"

#include <cstring>

namespace {

void say(ReportWriter& writer, std::string_view text) { writer.message(LinePieces(&text, 1), 0); }

} // namespace

TextCopy copy_clipboard_report(ClipboardSource* clipboard, ReportWriter& writer)
{
    if (!clipboard || !clipboard->open()) {
        say(writer, CannotOpenClipboard);
        return nullptr;
    }
    const std::string_view text = clipboard->text();
    // Null data means the clipboard holds no text; an empty view with data still goes on to the
    // marker search.
    if (!text.data()) {
        say(writer, "no text data in clipboard available!");
        clipboard->close();
        return nullptr;
    }
    TextCopy copy;
    const std::size_t marker = find_report_marker(text);
    if (marker != std::string_view::npos) {
        // A 100-character text with its marker at 40 gives size 60 and a 61-byte allocation, the
        // last byte for the terminator.
        const std::size_t size = text.size() - marker;
        copy.reset(static_cast<char*>(std::malloc(size + 1)));
        if (copy) {
            std::memcpy(copy.get(), text.data() + marker, size);
            copy.get()[size] = '\0';
        } else {
            say(writer, "stack overflow!");
        }
    } else {
        say(writer, "no statistics data in clipboard available!");
    }
    // The view is valid only until here, so the copy comes first; found, missing marker and failed
    // allocation all share this close.
    clipboard->close();
    return copy;
}

int ClipboardSource::decode_report(ScanState& state, ReportWriter& writer)
{
    const TextCopy copy = copy_clipboard_report(this, writer);   // the slots may point into it until the rows are written
    if (!copy)
        return 1;
    // The scan writes terminators into its text, so it gets the private copy, never the
    // clipboard's own characters.
    scan_chunk(state, copy.get());
    write_rows(state.slots, writer);
    writer.end_input(state.diagSeen ? 1 : 0);
    return 0;
}
