// Benchmark (prints figures, asserts nothing): a clipboard text of 100 MB
// holding 100 000 reports in the every-report view: how long the table
// takes to fill (the reading beside the window's thread, the rows and the
// first call's report) and the longest the window's thread was busy with
// one round of messages meanwhile, against the core's every-report reading
// of the same text into the -all text alone, in the same run.
// Run under the Wine rig:  scripts/rig-run build/windows wine build/windows/bin/every_report_bench.exe
#include "window_harness.h"

#include "growing_report.h"
#include "report_buffer.h"
#include "report_count.h"
#include "report_formats.h"
#include "reports.h"

#include <algorithm>
#include <commctrl.h>
#include <cstdio>
#include <string>

namespace {

double seconds_now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// 100 000 calls of about 1 000 bytes each: a stamped V.34 answer, the
// terminal's lines around it.
std::string hundred_thousand_calls()
{
    std::string text;
    text.reserve(101u * 1000 * 1000);
    char stamp[32];
    for (int call = 0; call < 100000; ++call) {
        std::snprintf(stamp, sizeof stamp, "[2026-12-21 %02d:%02d:%02d] ", call / 3600 % 24, call / 60 % 60, call % 60);
        const std::string s = stamp;
        text += s + "> ATDT0891234567\r\n" + s + "< CONNECT 31200/ARQ/V34/LAPM/V42BIS\r\n" + s +
                "< NO CARRIER\r\n" + s + "> AT&V1\r\n" + s + "< DIAG <2A4D3263 0=10 1=7 2=0 3=0>\r\n" + s +
                "< DIAG <2A4D3263 10=12 11=0E 12=2D 13=1C 14=25 15=30 16=12 17=1C2>\r\n" + s +
                "< DIAG <2A4D3263 20=C 21=C 22=C80 23=C80 26=7080 27=7080 34=79E0 35=7080>\r\n" + s +
                "< DIAG <2A4D3263 30=0 31=0 32=0 33=0 36=1 37=1 40=1 44=1>\r\n" + s +
                "< DIAG <2A4D3263 60=3C 61=0>\r\n" + s + "< OK\r\n" + s +
                "  terminal note: the line is quiet, nothing was sent, nothing was received\r\n" + s +
                "  terminal note: the line is quiet, nothing was sent, nothing was received\r\n" + s +
                "  terminal note: the line is quiet, nothing was sent, nothing was received\r\n" + s +
                "  terminal note: the line is quiet, nothing was sent, nothing was received\r\n" + s +
                "  terminal note: the line is quiet, nothing was sent, nothing was received\r\n";
    }
    return text;
}

} // namespace

int main()
{
    const std::string text = hundred_thousand_calls();
    std::printf("clipboard text: %.1f MB\n", static_cast<double>(text.size()) / 1e6);

    // The reference: the reading alone, into the -all text.
    ReportBuffer all;
    GrowingReportOutput out(all);
    double start = seconds_now();
    const auto writer = make_report_writer(ReportFormat::Text, out, {.every = true});
    CountingWriter read(*writer);
    decode_text_reports(Reading::EveryReport, text, read);
    const double reading = seconds_now() - start;
    std::printf("every-report reading alone: %llu reports, %.1f MB of text, %.2f s\n",
                static_cast<unsigned long long>(read.reports()), static_cast<double>(all.length) / 1e6, reading);

    set_clipboard_text(text);
    // The start-up decodes the clipboard: from the window's making to a
    // filled table.
    start = seconds_now();
    TestWindow w({false, nullptr, true});
    // The window's making and its start-up decode: the clipboard's copy.
    const double making = seconds_now() - start;
    double longest = 0;
    while (ListView_GetItemCount(mainWindow.callList) != 100000 && seconds_now() - start < 600) {
        const double round = seconds_now();
        pump_pending();
        longest = std::max(longest, seconds_now() - round);
        Sleep(1);
    }
    const double filling = seconds_now() - start;
    std::printf("table filled: %d rows, first report %zu bytes, %.2f s (%.2f x the reading alone); "
                "the window's making with the clipboard's copy %.3f s, then its thread busy for at most %.3f s "
                "at a time\n",
                ListView_GetItemCount(mainWindow.callList), w.report_box_text().size(), filling, filling / reading,
                making, longest);
    // Moving to another call and sorting by a column, once filled.
    start = seconds_now();
    ListView_SetItemState(mainWindow.callList, 50000, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pump_pending();
    std::printf("selecting call 50 001: %.3f s\n", seconds_now() - start);
    NMLISTVIEW header = {};
    header.hdr = {mainWindow.callList, 1005, static_cast<UINT>(LVN_COLUMNCLICK)};
    header.iSubItem = 2;
    start = seconds_now();
    SendMessageA(w.window(), WM_NOTIFY, 1005, reinterpret_cast<LPARAM>(&header));
    std::printf("sorting by time: %.3f s\n", seconds_now() - start);
    return 0;
}
