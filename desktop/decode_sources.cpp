// The window's two decodes: a log file and the clipboard.
#include "decode_sources.h"

#include "decoder.h"
#include "error_boxes.h"
#include "every_report_view.h"
#include "log_file.h"
#include "line_output.h"
#include "main_window.h"
#include "report_buffer.h"
#include "report_count.h"
#include "report_hint.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "system_clipboard.h"
#include "text_report.h"

#include <commctrl.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// A change that keeps arriving while the clipboard is read is decoded again
// at most this often in one go; the next notification starts afresh.
constexpr int ClipboardRereads = 3;

// A default-view decode into the emptied report buffer through the window's
// output; the writer tells whether the reading came to its input's end and
// how many reports it found there: the reports the view shows.
template <typename Decode>
std::uint64_t decode_default_view(Decode decode)
{
    if (!mainWindow.report || !mainWindow.reportOutput)
        return 0;
    clear_report_buffer(*mainWindow.report);
    LineOutput& out = *mainWindow.reportOutput;
    TextReportWriter text(out);
    CountingWriter counting(text);
    const bool stoppedEarly = decode(counting, out) == 1;
    return stoppedEarly || !counting.ended() ? 0 : counting.reports();
}

void set_status(const char* text)
{
    SendMessageA(mainWindow.statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

// In the default view, a source may hold more reports than its rules show,
// which the every-report reading finds: part 0 then says so. A first decode
// with nothing to show says how to open a log instead.
void hint_every_report(std::uint64_t shown, std::uint64_t reports)
{
    const bool first = std::exchange(mainWindow.firstDecode, false);
    if (const std::string hint = every_report_hint(shown, reports); !hint.empty())
        set_status(hint.c_str());
    else if (first && reports == 0)
        set_status(ResourceText(IDS_HINT_OPEN_LOG).c_str());
}

std::uint64_t count_in_clipboard()
{
    SystemClipboard clipboard;
    if (!clipboard.open())
        return 0;
    const std::uint64_t reports = count_every_report(clipboard.text()).reports;
    clipboard.close();
    return reports;
}

} // namespace

void load_log_file(const char* name) { load_log_files({name}); }

void load_log_files(std::vector<std::string> names)
{
    if (names.empty())
        return;
    const auto remember = [&] {
        mainWindow.lastFiles = std::move(names);
        mainWindow.lastSourceIsFile = true;
        mainWindow.lastSourceIsClipboard = false;
    };
    if (every_report_reading_beside()) {
        // Made once the reading has ended.
        remember();
        return;
    }
    // Only the every-report view gathers several files.
    const std::size_t opening = mainWindow.everyReport ? names.size() : 1;
    std::vector<std::FILE*> files;
    for (std::size_t i = 0; i < opening; ++i) {
        std::FILE* file = open_log_file(names[i].c_str());
        if (!file) {
            for (std::FILE* opened : files)
                std::fclose(opened);
            show_open_error(IDS_CANNOT_OPEN_FILE);
            return;
        }
        files.push_back(file);
    }
    remember();
    const std::vector<std::string>& kept = mainWindow.lastFiles;
    if (mainWindow.everyReport) {
        mainWindow.firstDecode = false;
        if (files.size() == 1)
            view_log_file(files[0], kept[0].c_str());
        else
            view_log_files(files, kept);
        for (std::FILE* file : files)
            std::fclose(file);
        return;
    }
    std::FILE* file = files[0];
    const char* name = kept[0].c_str();
    const std::uint64_t shown = decode_default_view([&](ReportWriter& writer, LineOutput& out) {
        DecodeSource source;
        source.stream = file;
        source.readAhead = is_regular_file(file);
        return decode_diagnostics(InputMode::LineStream, source, writer, out);
    });
    std::rewind(file);
    const std::uint64_t reports = count_every_report(file).reports;
    std::fclose(file);
    show_report(name);
    hint_every_report(shown, reports);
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
    if (every_report_reading_beside()) {
        // Made once the reading has ended.
        mainWindow.lastSourceIsFile = false;
        mainWindow.lastSourceIsClipboard = true;
        return;
    }
    mainWindow.decodingClipboard = true;
    mainWindow.lastSourceIsFile = false;
    mainWindow.lastSourceIsClipboard = true;
    int reads = 0;
    std::uint64_t shown = 0;
    std::uint64_t reports = 0;
    do {
        mainWindow.clipboardChangedMeanwhile = false;
        if (mainWindow.everyReport) {
            view_clipboard();
            continue;
        }
        shown = decode_default_view([](ReportWriter& writer, LineOutput& out) {
            SystemClipboard clipboard;
            DecodeSource source;
            source.clipboard = &clipboard;
            return decode_diagnostics(InputMode::ClipboardText, source, writer, out);
        });
        reports = count_in_clipboard();
    } while (mainWindow.clipboardChangedMeanwhile && ++reads <= ClipboardRereads);
    mainWindow.decodingClipboard = false;
    if (mainWindow.everyReport) {
        mainWindow.firstDecode = false;
        return;
    }
    show_report(ResourceText(IDS_FROM_CLIPBOARD).c_str());
    hint_every_report(shown, reports);
}
