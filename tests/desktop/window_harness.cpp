// Test harness for the window code.
#include "window_harness.h"

#include "decoder.h"
#include "dialog_search.h"
#include "message_loop.h"
#include "resource_ids.h"

#include <chrono>
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <shlobj.h>
#include <sstream>

namespace {

// Builds and drives the program's main window inside the test process, standing in for its message
// loop. A TestWindow fills the global mainWindow, creates the dialog and records itself in
// currentWindow; pump_until and pump_pending then feed waiting messages through run_one, which
// routes them by that pointer. Because this state is global, one TestWindow should live at a time,
// and use_report_output has to be called before the window is made. ModalAnswerer works from a
// second thread while the test thread handles messages. The remaining helpers prepare or read
// clipboard content, scratch files, dropped file blocks and expected report text.
LineOutput* chosenOutput = nullptr;

int quitCode = -1;
HWND currentWindow = nullptr;
HACCEL currentAccelerators = nullptr;
// Taken during static initialization, so the tests must create their windows on the thread that
// initializes this module; ModalAnswerer searches that thread's windows.
DWORD testThread = GetCurrentThreadId();

using Clock = std::chrono::steady_clock;

bool run_one()
{
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        return false;
    // A quit message is noted but does not stop pumping: it counts as a handled message, so
    // callers go on draining the queue.
    if (message.message == WM_QUIT) {
        quitCode = static_cast<int>(message.wParam);
        return true;
    }
    // The handle can outlive its window while a test closes it, so messages left after that take
    // the plain dispatch path.
    if (currentWindow && IsWindow(currentWindow))
        dispatch_desktop_message(message, currentWindow, currentAccelerators);
    else {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

std::string window_text(HWND window)
{
    // One extra byte holds the closing zero, and the resize then drops it: "OK" gets 3 bytes and
    // ends with length 2. Called from the helper thread, this sends messages to the window's
    // thread, which must be handling messages for the call to return.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct FindModal {
    ModalMatch match;
    HWND found = nullptr;
};

// Returning TRUE continues the enumeration, FALSE ends it at the first match. The main window is a
// dialog too and is told apart by its report box.
BOOL CALLBACK find_modal(HWND window, LPARAM data)
{
    auto* find = reinterpret_cast<FindModal*>(data);
    if (!is_visible_dialog(window) || GetDlgItem(window, IDC_REPORT_BOX))
        return TRUE;
    if (find->match.messageBox && !is_message_box(window))
        return TRUE;
    if (find->match.caption && window_text(window) != find->match.caption)
        return TRUE;
    find->found = window;
    return FALSE;
}

} // namespace

bool pump_until(const std::function<bool()>& pred, int milliseconds)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // The condition is tested after each message, so a state that a later message would undo
        // is still noticed.
        while (run_one())
            if (pred())
                return true;
        if (pred())
            return true;
        if (Clock::now() > deadline)
            return false;
        // Waits at most 10 ms, so that a condition changed by another thread, which sends no
        // message here, is tested again soon.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void pump_pending()
{
    while (run_one()) {
    }
}

int last_quit_code() { return quitCode; }
void forget_quit() { quitCode = -1; }

TestWindow::TestWindow(OpenOptions options)
{
    // The state has to be complete before CreateDialogParamA, since the dialog procedure already
    // receives messages during that call.
    mainWindow = MainWindowState{};
    mainWindow.instance = GetModuleHandleA(nullptr);
    mainWindow.clipboardViewer = options.clipboardViewer;
    mainWindow.startupFile = options.startupFile;
    mainWindow.everyReport = options.everyReport;
    mainWindow.report = &report_;
    mainWindow.reportOutput = chosenOutput ? chosenOutput : &output_;
    mainWindow.reportOutput->set_prefix(options.prefix);
    forget_quit();
    window_ = CreateDialogParamA(mainWindow.instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, main_dialog_proc, 0);
    accelerators_ = LoadAcceleratorsA(mainWindow.instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));
    currentWindow = window_;
    currentAccelerators = accelerators_;
    pump_pending();
}

TestWindow::~TestWindow()
{
    if (IsWindow(window_))
        DestroyWindow(window_);
    // Drains what the closing window left in the queue, so that the next window does not receive
    // it.
    pump_pending();
    currentWindow = nullptr;
    // An output given through use_report_output outlives this window, so the prefix is cleared
    // here. The two pointers are cleared next because report_ and output_ end with this object.
    mainWindow.reportOutput->set_prefix({});
    mainWindow.report = nullptr;
    mainWindow.reportOutput = nullptr;
}

void TestWindow::set_prefix(std::string_view prefix) { mainWindow.reportOutput->set_prefix(prefix); }

void use_report_output(LineOutput* output) { chosenOutput = output; }

std::string TestWindow::report_box_text() const { return window_text(mainWindow.reportBox); }

std::string TestWindow::report_buffer_text() const
{
    return report_.text ? std::string(report_.text, report_.length) : std::string();
}

std::string TestWindow::status_text(int part) const
{
    // The low word of the result is the text's length; the high word holds the drawing style and
    // must not be counted.
    const auto length = LOWORD(SendMessageA(mainWindow.statusBar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(part), 0));
    std::string text(length + 1u, '\0');
    SendMessageA(mainWindow.statusBar, SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

bool TestWindow::viewer_checked() const
{
    return (GetMenuState(mainWindow.fileMenu, IDM_CLIPBOARD_VIEWER, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

LRESULT TestWindow::command(WORD id) { return SendMessageA(window_, WM_COMMAND, id, 0); }

namespace {

// Opening can fail for a moment while another program (Wine's X side)
// holds the clipboard.
bool open_clipboard_patiently()
{
    // 200 tries with 5 ms between them give up after about a second. The setters then leave the
    // clipboard as it was, and the readers return an empty string or 0.
    for (int i = 0; i < 200; ++i) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(5);
    }
    return false;
}

} // namespace

void set_clipboard_text(const std::string& text)
{
    if (!open_clipboard_patiently())
        return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // On success the system owns the block and it must not be freed here; on failure it still
    // belongs to this function.
    if (!SetClipboardData(CF_TEXT, block))
        GlobalFree(block);
    CloseClipboard();
}

HGLOBAL block_without_zero(const std::string& bytes, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    HGLOBAL shrunk = GlobalReAlloc(block, size, GMEM_MOVEABLE);
    // When shrinking fails, the first block is still valid and is returned at its full size. The
    // caller owns the result either way.
    return shrunk ? shrunk : block;
}

void set_clipboard_without_text()
{
    if (!open_clipboard_patiently())
        return;
    EmptyClipboard();
    // A private format: data, but no text.
    const UINT format = RegisterClipboardFormatA("QdwTestNoText");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    if (!SetClipboardData(format, block))
        GlobalFree(block);
    CloseClipboard();
}

std::string clipboard_text()
{
    std::string text;
    if (!open_clipboard_patiently())
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Reports the allocated size, which can be larger than the text plus its zero; 0 when there is no
// text.
SIZE_T clipboard_text_block_size()
{
    SIZE_T size = 0;
    if (!open_clipboard_patiently())
        return size;
    if (HANDLE data = GetClipboardData(CF_TEXT))
        size = GlobalSize(data);
    CloseClipboard();
    return size;
}

// The thread starts while the object is being constructed and uses done_, answered_ and seen_ at
// once, so thread_ must stay the last member declared. Its ten seconds count from construction,
// not from wait.
ModalAnswerer::ModalAnswerer(int button, Action act, std::vector<int> itemIds, ModalMatch match)
    : thread_([this, button, act = std::move(act), itemIds = std::move(itemIds), match] {
          const auto deadline = Clock::now() + std::chrono::seconds(10);
          while (!done_ && Clock::now() < deadline) {
              FindModal finder{match};
              EnumThreadWindows(testThread, find_modal, reinterpret_cast<LPARAM>(&finder));
              if (finder.found) {
                  HWND dialog = finder.found;
                  seen_.caption = window_text(dialog);
                  seen_.owner = GetWindow(dialog, GW_OWNER);
                  if (HWND text = GetDlgItem(dialog, MessageBoxTextControl))
                      seen_.text = window_text(text);
                  for (int id : itemIds)
                      seen_.items.push_back(window_text(GetDlgItem(dialog, id)));
                  if (act)
                      act(dialog, seen_);
                  // With button 0 nothing is clicked, and closing the window is left to act.
                  if (button)
                      choose_dialog_button(dialog, button);
                  // Set last, so that whoever sees answered_ true finds seen_ filled in.
                  answered_ = true;
                  return;
              }
              Sleep(10);
          }
      })
{
}

ModalAnswerer::~ModalAnswerer()
{
    done_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool ModalAnswerer::wait(int milliseconds)
{
    // Pumping while waiting matters: the helper reads and closes the window through messages that
    // this thread has to handle. After the join, seen_ can be read without a race.
    pump_until([this] { return answered_.load(); }, milliseconds);
    done_ = true;
    if (thread_.joinable())
        thread_.join();
    return answered_;
}

namespace {

BOOL CALLBACK find_name_field(HWND child, LPARAM data)
{
    char cls[16] = {};
    // A class name too long for the buffer is cut short, which still cannot make it equal "Edit".
    GetClassNameA(child, cls, sizeof cls);
    if (GetDlgCtrlID(child) != 0x47C || _stricmp(cls, "Edit") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
}

} // namespace

// Sets the text and leaves the dialog open; without a matching field nothing happens.
void fill_file_dialog(HWND dialog, const std::string& name)
{
    // The name field sits inside a combo box; look for it among all children.
    HWND edit = nullptr;
    EnumChildWindows(dialog, find_name_field, reinterpret_cast<LPARAM>(&edit));
    if (edit)
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

std::string scratch_folder()
{
    // Never destroyed, so that the removal at exit can still read it.
    static const std::string* folder = [] {
        // The process id keeps test programs running at the same time out of each other's folders.
        auto path = std::filesystem::temp_directory_path() /
                    ("qdw-desktop-tests-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(path);
        return new std::string(path.string());
    }();
    static const int removal = std::atexit([] {
        // The file dialogs make the folder the current one, which blocks its removal.
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(*folder, ignored);
    });
    (void)removal;
    return *folder;
}

ScratchFile::ScratchFile(const std::string& name, const std::string& content)
    : path_(scratch_folder() + "\\" + name)
{
    // The temporary stream closes at the end of this statement, so the content is on file before
    // the constructor returns. Binary mode keeps "\r\n" as given.
    std::ofstream(path_, std::ios::binary) << content;
}

ScratchFile::~ScratchFile() { std::remove(path_.c_str()); }

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string whole_text_report_body(const std::string& text)
{
    ReportBuffer buffer;
    ReportBufferOutput out(buffer);
    // The decoder gets a writable pointer, so it works on a copy and the caller's text stays
    // untouched.
    std::string copy = text;
    DecodeSource source;
    source.text = copy.data();
    decode_diagnostics(InputMode::WholeText, source, out);
    std::string report(buffer.text, buffer.length);
    // Drop the three banner lines that a whole-text decode writes itself.
    std::size_t start = 0;
    // Each step moves start just past the next line end: in "a\r\nb\r\nc\r\nrest" it goes to 3, 6
    // and 9, leaving "rest". This relies on the decode having written all three lines.
    for (int i = 0; i < 3; ++i)
        start = report.find("\r\n", start) + 2;
    return report.substr(start);
}

HGLOBAL make_drop(const std::vector<std::string>& names)
{
    // The names follow the header, each with its zero, and one more zero ends the list: "a.log"
    // and "bc.log" take 6 + 7 + 1 = 14 bytes after DROPFILES.
    std::size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& name : names)
        size += name.size() + 1;
    // Zeroed memory supplies the list's final zero and leaves fWide at 0, which marks the names as
    // single-byte text.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    char* p = reinterpret_cast<char*>(drop + 1);
    for (const std::string& name : names) {
        std::memcpy(p, name.c_str(), name.size() + 1);
        p += name.size() + 1;
    }
    GlobalUnlock(block);
    return block;
}
