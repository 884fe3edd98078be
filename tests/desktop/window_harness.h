// Driving the desktop program's window code inside the test process: the
// main window made from the test program's own resources, message pumping
// with deadlines, clipboard helpers and a thread that answers modal windows.
#pragma once

#include "decode_sources.h"
#include "main_window.h"
#include "report_buffer.h"
#include "worked_example.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The worked example of the report format as a Windows log holds it.
inline const std::string DiagText(WorkedExampleAnswerCrLf);

// Runs messages through the program's own loop step until pred holds or the
// deadline passes; returns pred's last value. Notes a quit message.
bool pump_until(const std::function<bool()>& pred, int milliseconds = 5000);
// Runs every message that is already waiting.
void pump_pending();

struct OpenOptions {
    bool clipboardViewer = false;
    const char* startupFile = nullptr;
    bool everyReport = false;
    std::string_view prefix = {};   // the window's line prefix from the start on
};

// The output the next windows write their default report with (nullptr:
// the window's own ReportBufferOutput); a test that watches the lines gives
// one that writes into *mainWindow.report as well.
void use_report_output(LineOutput* output);

// The status bar's word at a first start with nothing to show.
inline const std::string OpenLogHint = "Drop a log on the window, open one with Ctrl+L, or copy one and press F5";

// The main window as desktop_main makes it, with a fresh state, report
// buffer and output; closes it at the end of the scope.
class TestWindow {
public:
    explicit TestWindow(OpenOptions options = {});
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND window() const { return window_; }
    HWND reportBox() const { return mainWindow.reportBox; }
    HACCEL accelerators() const { return accelerators_; }

    std::string report_box_text() const;
    std::string report_buffer_text() const;
    std::string status_text(int part) const;
    bool viewer_checked() const;
    LRESULT command(WORD id);
    // The window's line prefix from now on; its text must outlive the window.
    void set_prefix(std::string_view prefix);

private:
    ReportBuffer report_;
    ReportBufferOutput output_{report_};
    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
};

// The quit code seen by the last pump, or -1.
int last_quit_code();
void forget_quit();

// Clipboard content for a test.
void set_clipboard_text(const std::string& text);
void set_clipboard_without_text();
// A moveable block of exactly size bytes cut from bytes, without a closing
// zero: made for all of bytes and then shrunk, so that the rest still follows
// it in memory and a read past the block's end would see it.
HGLOBAL block_without_zero(const std::string& bytes, std::size_t size);
std::string clipboard_text();
SIZE_T clipboard_text_block_size();

// What a modal window showed, and how it was closed.
struct ModalSeen {
    std::string caption;
    std::string text;                 // the message text of a message box
    std::vector<std::string> items;   // texts of the controls asked for
    HWND owner = nullptr;
};

// A helper thread that waits for one modal window (a #32770 other than the
// main window) of this thread, lets act read or fill it and then clicks the
// button given. Finished when the window was answered or the deadline passed.
struct ModalMatch {
    bool messageBox = false;           // only windows with a message box's text
    const char* caption = nullptr;     // only windows with this caption
};

class ModalAnswerer {
public:
    using Action = std::function<void(HWND dialog, ModalSeen& seen)>;
    ModalAnswerer(int button, Action act = {}, std::vector<int> itemIds = {}, ModalMatch match = {});
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    bool wait(int milliseconds = 10000);   // joins; true when a window was answered
    const ModalSeen& seen() const { return seen_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> answered_{false};
    ModalSeen seen_;
    std::thread thread_;
};

// Sets the text of a file dialog's name field and presses its OK button.
void fill_file_dialog(HWND dialog, const std::string& name);

// A file in the test's own temporary folder, removed at the end.
class ScratchFile {
public:
    ScratchFile(const std::string& name, const std::string& content);
    ~ScratchFile();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
std::string scratch_folder();
std::string read_file(const std::string& path);

// The block of a WM_DROPFILES naming the files in order; the window's
// DragFinish frees it.
HGLOBAL make_drop(const std::vector<std::string>& names);

// A line of the report that one decode of text in whole would give, as the
// decoder writes it; used to tell what the window shows.
std::string whole_text_report_body(const std::string& text);
