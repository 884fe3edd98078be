// Speed figures of the desktop window, run under Wine by scripts/bench-desktop:
//  1. the window's decode of a 100 MB log whose report stands at its end,
//     against qd.exe decoding the same file (both inside Wine);
//  2. the time to show a report of 100 000 lines in the report box.
// Prints figures; judges nothing.
#include "decode_sources.h"
#include "decoder.h"
#include "main_window.h"
#include "report_buffer.h"
#include "resource_ids.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <windows.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Runs = 3;
// One diagnostics line closed by OK; main finds it in the decoded text by the words "Data
// Answering".
const std::string Report = "DIAG <2A4D3263 0=10 1=7 2=0 3=0 10=13 11=0c 20=c 21=e 22=bb8 23=1f40 60=51>\r\nOK\r\n";

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void write_noise_log(const std::string& path, std::size_t size)
{
    // The block is built once, to just over 1 MiB, and written over and over. Only whole blocks go
    // out, so the file ends slightly above size: 100 MiB takes 100 blocks, then the report.
    std::string block;
    // The seconds run from 10 to 59, so they always have two digits.
    for (int i = 0; block.size() < (1u << 20); ++i)
        block += "20.11.2002 22:29:" + std::to_string(10 + i % 50) +
                 ".00 - Recv: CONNECT 33600/ARQ/V34/LAPM/V42BIS line " + std::to_string(i) + "\r\n";
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < size; written += block.size())
        out << block;
    out << Report;
}

// Many unrecognised keys: one report line each.
void write_long_report_log(const std::string& path, int lines)
{
    std::ofstream out(path, std::ios::binary);
    int keys = 0;
    // Keys are spread 60 to a line: 100000 of them make 1666 full lines and a last one of 40. The
    // names run from 71000 to 79999 and repeat after 9000 keys.
    while (keys < lines) {
        std::string line = "DIAG <2A4D3263";
        for (int i = 0; i < 60 && keys < lines; ++i, ++keys)
            line += " 7" + std::to_string(1000 + keys % 9000) + "=1";
        out << line << ">\r\n";
    }
    out << "OK\r\n";
}

double run_console(const std::string& qd, const std::string& file)
{
    // The NUL handle must be inheritable, and CreateProcessA must be told to pass handles on, or
    // the child could not write to it.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA info = {};
    info.cb = sizeof info;
    info.dwFlags = STARTF_USESTDHANDLES;
    info.hStdInput = INVALID_HANDLE_VALUE;
    info.hStdOutput = info.hStdError = nul;
    PROCESS_INFORMATION process;
    // The quotes keep a path with spaces as one argument. The string is not const because
    // CreateProcessA takes a writable buffer.
    std::string command = "\"" + qd + "\" \"" + file + "\"";
    // The clock starts before the process exists, so the result includes its start-up; main times
    // an empty file to take that share out.
    const auto start = Clock::now();
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &info, &process)) {
        std::printf("cannot start %s: error %lu\n", qd.c_str(), GetLastError());
        std::exit(1);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    const double took = seconds_since(start);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(nul);
    return took;
}

// The state is filled in before the dialog is created, because main_dialog_proc already receives
// messages during CreateDialogParamA. The window state only borrows report and output, so both
// must outlive the window.
HWND open_window(ReportBuffer& report, LineOutput& output)
{
    mainWindow = MainWindowState{};
    mainWindow.instance = GetModuleHandleA(nullptr);
    mainWindow.startupFile = nullptr;
    mainWindow.report = &report;
    mainWindow.reportOutput = &output;
    HWND window = CreateDialogParamA(mainWindow.instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, main_dialog_proc, 0);
    MSG message;
    // Handles what is already queued and returns once the queue is empty, where GetMessageA would
    // wait. Start-up messages thus stay out of the first timing.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return window;
}

// f returns its own seconds, so it can do untimed preparation first. The smallest value is kept,
// since other load on the machine mostly adds time.
template <typename F>
double best_of(F f)
{
    double best = 1e9;
    for (int i = 0; i < Runs; ++i)
        best = std::min(best, f());
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::printf("usage: desktop_bench QD_EXE FOLDER\n");
        return 2;
    }
    const std::string qd = argv[1];
    const std::string folder = argv[2];
    const std::string big = folder + "\\bench-100mb.log";
    const std::string empty = folder + "\\bench-empty.log";
    const std::string longReport = folder + "\\bench-100k-lines.log";
    write_noise_log(big, 100u << 20);
    std::ofstream(empty, std::ios::binary) << "";
    write_long_report_log(longReport, 100000);

    ReportBuffer report;
    ReportBufferOutput output(report);
    HWND window = open_window(report, output);

    const double windowDecode = best_of([&] {
        const auto start = Clock::now();
        load_log_file(big.c_str());
        return seconds_since(start);
    });
    // A decode that missed the report could look fast, so the text left by the last run is checked
    // and the printed figure marked if the report is absent.
    const bool reportFound = std::string(report.text).find("Data Answering") != std::string::npos;
    const double console = best_of([&] { return run_console(qd, big); });
    const double consoleStart = best_of([&] { return run_console(qd, empty); });

    std::printf("100 MB log, report at its end (best of %d runs, inside Wine):\n", Runs);
    std::printf("  window decode (load_log_file)     %7.3f s%s\n", windowDecode, reportFound ? "" : "  (REPORT MISSING)");
    std::printf("  qd.exe, whole run                 %7.3f s\n", console);
    std::printf("  qd.exe start-up (empty file)      %7.3f s\n", consoleStart);
    std::printf("  ratio window / qd.exe             %7.2f\n", windowDecode / console);
    // With 0.9 s for the whole run and 0.3 s for start-up, the divisor is 0.6. The floor keeps it
    // above zero when noise makes start-up measure as long as the whole run.
    std::printf("  ratio window / (qd.exe - start)   %7.2f\n", windowDecode / std::max(console - consoleStart, 1e-6));

    // Seconds for fill to put the long report in the emptied box.
    auto into_empty_box = [&](void (*fill)(const char*)) {
        // Emptying the box, and the painting this leaves pending for the window, come before the
        // clock starts. The second UpdateWindow is inside the timed span, so painting pending
        // after fill counts.
        SetWindowTextA(mainWindow.reportBox, "");
        UpdateWindow(window);
        const auto start = Clock::now();
        fill(longReport.c_str());
        UpdateWindow(window);
        return seconds_since(start);
    };
    // Decode and show separately: the box's share is what the user waits for.
    double decodeOnly = 0;
    const double show = best_of([&] {
        // Each round decodes afresh into an emptied buffer. That work is timed on its own and
        // stays out of the value returned to best_of, which covers the box alone.
        clear_report_buffer(report);
        std::FILE* file = std::fopen(longReport.c_str(), "rt");
        DecodeSource source;
        source.stream = file;
        source.readAhead = true;
        const auto decodeStart = Clock::now();
        decode_diagnostics(InputMode::LineStream, source, output);
        decodeOnly = seconds_since(decodeStart);
        // The source holds the bare stream pointer, so the file is closed only after the decode
        // has returned.
        std::fclose(file);
        return into_empty_box(show_report);
    });
    int lines = 0;
    for (const char* p = report.text; *p; ++p)
        lines += *p == '\n';
    // The same log and box as above, but with decoding inside the timed span.
    const double total = best_of([&] { return into_empty_box(load_log_file); });
    std::printf("report of %d lines (%zu bytes):\n", lines, report.length);
    std::printf("  decode                            %7.3f s\n", decodeOnly);
    std::printf("  show in the report box            %7.3f s\n", show);
    std::printf("  load_log_file, decode and show    %7.3f s\n", total);

    // The window goes before the pointers are cleared: report and output are locals of main, while
    // mainWindow is declared outside it and would keep their addresses.
    DestroyWindow(window);
    mainWindow.report = nullptr;
    mainWindow.reportOutput = nullptr;
    DeleteFileA(big.c_str());
    DeleteFileA(empty.c_str());
    DeleteFileA(longReport.c_str());
    return 0;
}
