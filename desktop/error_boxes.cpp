// Error boxes with the system's or the C library's error text.
#include "error_boxes.h"

#include "main_window.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "system_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <windows.h>

// Turns the thread's last error or errno into a message box over the report box. Each value is
// read before other calls can overwrite it; the out-of-memory box sets its own code and then takes
// the same path.
void show_system_error(UINT caption)
{
    const DWORD error = GetLastError();
    const SystemText text(error);
    char fallback[32];
    // Without a system text the body is built from the number; snprintf cuts it to 31 characters
    // and the zero.
    if (text.empty())
        std::snprintf(fallback, sizeof fallback, ResourceText(IDS_SYSTEM_ERROR).c_str(), static_cast<unsigned long>(error));
    MessageBoxA(mainWindow.reportBox, text.empty() ? fallback : text.c_str(), ResourceText(caption).c_str(),
                MB_ICONERROR | MB_OK);
}

void show_out_of_memory()
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    show_system_error(IDS_OUT_OF_MEMORY);
}

void show_open_error(UINT caption)
{
    const char* text = std::strerror(errno);
    MessageBoxA(mainWindow.reportBox, text, ResourceText(caption).c_str(), MB_ICONERROR | MB_OK);
}
