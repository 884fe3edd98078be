// The window's two decodes: a log file and the clipboard, each into the
// emptied report buffer and from there into the report box.
#include "main_window.h"

#include "decoder.h"
#include "error_boxes.h"
#include "report_buffer.h"
#include "system_clipboard.h"

#include <cerrno>
#include <cstdio>
#include <share.h>
#include <sys/stat.h>

namespace {

// A change that keeps arriving while the clipboard is read is decoded again
// at most this often in one go; the next notification starts afresh.
constexpr int ClipboardRereads = 3;

void empty_report()
{
    if (ReportBuffer* report = current_report_buffer())
        clear_report_buffer(*report);
}

// Text mode; others may read the file but not write it meanwhile.
std::FILE* open_log_file(const char* name, bool& regular)
{
    std::FILE* file = _fsopen(name, "rt", _SH_DENYWR);
    if (!file)
        return nullptr;
    struct _stat info;
    if (_fstat(_fileno(file), &info) != 0)
        return file;   // nothing known: read it line by line
    if (info.st_mode & _S_IFDIR) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    regular = (info.st_mode & _S_IFREG) != 0;
    return file;
}

} // namespace

void load_log_file(const char* name)
{
    bool regular = false;
    std::FILE* file = open_log_file(name, regular);
    if (!file) {
        show_open_error("Cannot open file");
        return;
    }
    empty_report();
    DecodeSource source;
    source.stream = file;
    source.readAhead = regular;
    decode_diagnostics(InputMode::LineStream, source);
    std::fclose(file);
    show_report(name);
}

void decode_clipboard()
{
    MainWindowState& w = mainWindow;
    // Under Wine a change notification can arrive inside this decode, while
    // the clipboard is being read, and the read it interrupts may see no
    // text. So a nested request only asks for one more decode afterwards.
    if (w.decodingClipboard) {
        w.clipboardChangedMeanwhile = true;
        return;
    }
    w.decodingClipboard = true;
    int reads = 0;
    do {
        w.clipboardChangedMeanwhile = false;
        empty_report();
        SystemClipboard clipboard;
        DecodeSource source;
        source.clipboard = &clipboard;
        decode_diagnostics(InputMode::ClipboardText, source);
    } while (w.clipboardChangedMeanwhile && ++reads <= ClipboardRereads);
    w.decodingClipboard = false;
    show_report("Report from clipboard");
}
