// Error boxes with the system's or the C library's error text.
#include "error_boxes.h"

#include "main_window.h"
#include "system_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <windows.h>

// Shows an error's text in a message box over the report box, with the caller's message as the
// title. The error code is fetched first, before other calls can replace it.
void show_system_error(const char* message)
{
    const DWORD error = GetLastError();
    const SystemText text(error);
    char fallback[32];
    if (text.empty())
        std::snprintf(fallback, sizeof fallback, "Error %lu", static_cast<unsigned long>(error));
    MessageBoxA(mainWindow.reportBox, text.empty() ? fallback : text.c_str(), message, MB_ICONERROR | MB_OK);
}

void show_out_of_memory()
{
    // show_system_error takes its text from the last error, so the code is planted there.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    show_system_error("memory alocation failed");
}

void show_open_error(const char* message)
{
    const char* text = std::strerror(errno);
    MessageBoxA(mainWindow.reportBox, text, message, MB_ICONERROR | MB_OK);
}
