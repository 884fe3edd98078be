// Opening the guide beside the program.
#include "guide.h"

#include "error_boxes.h"
#include "resource_ids.h"

#include <shellapi.h>

// Finds the guide in the folder of the running program and has the system open it. open_guide
// takes the path from guide_path, checks that the file exists, and reports either failure through
// the thread's last error, which show_system_error reads.
std::string guide_path()
{
    char module[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    // A length equal to the buffer's size means the path was cut off; it is dropped, like a failed
    // call's 0.
    std::string path(module, length < sizeof module ? length : 0);
    const auto slash = path.find_last_of("\\/:");
    path.erase(slash == std::string::npos ? 0 : slash + 1);
    return path + GuideFileName;
}

void open_guide(HWND owner)
{
    const std::string path = guide_path();
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        show_system_error(IDS_CANNOT_OPEN_GUIDE);
        return;
    }
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(owner, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteA reports success by a value above 32.
    if (result > 32)
        return;
    // The small results are the system's error numbers, but for these two.
    const DWORD error = result == SE_ERR_NOASSOC || result == SE_ERR_ASSOCINCOMPLETE ? ERROR_NO_ASSOCIATION
                        : result == 0                                              ? ERROR_NOT_ENOUGH_MEMORY
                                                                                   : static_cast<DWORD>(result);
    SetLastError(error);
    show_system_error(IDS_CANNOT_OPEN_GUIDE);
}
