// Start-up of the desktop program: settings, options, report buffer, the
// main window and its message loop.
#include "desktop_main.h"

#include "desktop_options.h"
#include "error_boxes.h"
#include "main_window.h"
#include "message_loop.h"
#include "out_of_memory.h"
#include "prefix_options.h"
#include "report_buffer.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "settings_file.h"

#include <commctrl.h>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Buffer sizes of the two string settings (the values are one shorter).
constexpr DWORD PrefixSettingSize = 80;
constexpr DWORD FileSettingSize = MAX_PATH;

// Gives an empty string for a missing file path or key. The call returns the length without the
// closing zero, so the resize trims the room to the text; a value longer than size - 1 characters
// is cut, to 79 for a size of 80.
std::string read_setting(const std::string& path, const char* key, DWORD size)
{
    if (path.empty())
        return {};
    std::string value(size, '\0');
    const DWORD length = GetPrivateProfileStringA(SettingsSection, key, "", value.data(), size, path.c_str());
    value.resize(length);
    return value;
}

// The report buffer, its output and the start-up file live only as long as
// run_desktop.
void forget_run_texts()
{
    mainWindow.report = nullptr;
    mainWindow.reportOutput = nullptr;
    mainWindow.startupFile = nullptr;
}

int run_desktop(HINSTANCE instance, const char* commandLineTail)
{
    mainWindow = MainWindowState{};
    mainWindow.instance = instance;
    const std::vector<std::string> arguments = split_command_line(commandLineTail);
    const std::string settings = settings_file_of(instance);

    bool viewer = !settings.empty() &&
                  GetPrivateProfileIntA(SettingsSection, "ClipboardViewer", 0, settings.c_str()) != 0;
    bool everyReport = !settings.empty() &&
                       GetPrivateProfileIntA(SettingsSection, "EveryReport", 0, settings.c_str()) != 0;
    const char* prefixChoice = nullptr;
    const char* fileName = nullptr;
    if (!parse_desktop_options(arguments, prefixChoice, fileName, viewer, everyReport)) {
        MessageBoxA(nullptr, DesktopUsage, ResourceText(IDS_PROGRAM_NAME).c_str(), MB_ICONINFORMATION | MB_SETFOREGROUND);
        return 0;
    }

    // These strings back the window's prefix and startupFile for the whole run.
    std::string prefixSetting;
    if (!prefixChoice) {
        prefixSetting = read_setting(settings, "Prefix", PrefixSettingSize);
        if (!prefixSetting.empty())
            prefixChoice = prefixSetting.c_str();
    }
    std::string fileSetting;
    if (!fileName) {
        fileSetting = read_setting(settings, "OpenFileName", FileSettingSize);
        if (!fileSetting.empty())
            fileName = fileSetting.c_str();
    }
    std::string prefixText;
    std::string_view prefix;
    if (prefixChoice) {
        prefixText.resize(std::strlen(prefixChoice) + 1);
        make_prefix_text(prefixChoice, prefixText, prefix);
    }
    mainWindow.startupFile = fileName;
    mainWindow.clipboardViewer = viewer;
    mainWindow.everyReport = everyReport;

    ReportBuffer report(ReportBufferInitialCapacity);
    if (!report.text) {
        show_out_of_memory();
        return 1;
    }
    // The default view's report goes into this buffer, every line with the
    // window's prefix; the every-report view takes the prefix from here.
    ReportBufferOutput output(report, prefix);
    mainWindow.report = &report;
    mainWindow.reportOutput = &output;

    SetLastError(0);
    const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    if (!InitCommonControlsEx(&controls))
        show_system_error(IDS_CANNOT_INIT_CONTROLS);

    HWND window = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, main_dialog_proc, 0);
    if (!window) {
        show_system_error(IDS_CANNOT_CREATE_WINDOW);
        forget_run_texts();
        return 0;
    }
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));

    MSG message = {};
    // GetMessage yields -1 on an error, which must end the loop too.
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        dispatch_desktop_message(message, window, accelerators);

    if (IsWindow(window))
        DestroyWindow(window);
    // Their texts end with this function.
    forget_run_texts();
    return static_cast<int>(message.wParam);
}

} // namespace

int desktop_main(HINSTANCE instance, HINSTANCE, const char* commandLineTail, int)
{
    return unless_out_of_memory([&] { return run_desktop(instance, commandLineTail); },
                                [] {
                                    // What pointed into the start-up texts goes with them.
                                    forget_run_texts();
                                    show_out_of_memory();
                                    return 1;
                                });
}
