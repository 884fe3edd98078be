// The window's two decodes: a log file and the clipboard.
#include "decode_sources.h"

#include "decoder.h"
#include "error_boxes.h"
#include "log_file.h"
#include "main_window.h"
#include "report_buffer.h"
#include "system_clipboard.h"

#include <cstdio>

namespace {

// A change that keeps arriving while the clipboard is read is decoded again
// at most this often in one go; the next notification starts afresh.
constexpr int ClipboardRereads = 3;

void empty_report()
{
    if (ReportBuffer* report = current_report_buffer())
        clear_report_buffer(*report);
}

} // namespace

void load_log_file(const char* name)
{
    std::FILE* file = open_log_file(name);
    if (!file) {
        show_open_error("Cannot open file");
        return;
    }
    empty_report();
    DecodeSource source;
    source.stream = file;
    source.readAhead = is_regular_file(file);
    decode_diagnostics(InputMode::LineStream, source);
    std::fclose(file);
    show_report(name);
}

void decode_clipboard()
{
    // Under Wine a change notification can arrive inside this decode, while
    // the clipboard is being read, and the read it interrupts may see no
    // text. So a nested request only asks for one more decode afterwards.
    if (mainWindow.decodingClipboard) {
        mainWindow.clipboardChangedMeanwhile = true;
        return;
    }
    mainWindow.decodingClipboard = true;
    int reads = 0;
    do {
        mainWindow.clipboardChangedMeanwhile = false;
        empty_report();
        SystemClipboard clipboard;
        DecodeSource source;
        source.clipboard = &clipboard;
        decode_diagnostics(InputMode::ClipboardText, source);
    } while (mainWindow.clipboardChangedMeanwhile && ++reads <= ClipboardRereads);
    mainWindow.decodingClipboard = false;
    show_report("Report from clipboard");
}
