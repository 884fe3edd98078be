// Error boxes with the system's or the C library's error text.
#include "error_boxes.h"

#include "main_window.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <windows.h>

void show_system_error(const char* message)
{
    const DWORD error = GetLastError();
    char* text = nullptr;
    // Allocated, so that a long system text is shown whole; inserts are not
    // expanded, as there is nothing to put in them.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0x400, reinterpret_cast<char*>(&text), 0, nullptr);
    char fallback[32];
    if (length == 0)
        std::snprintf(fallback, sizeof fallback, "Error %lu", static_cast<unsigned long>(error));
    MessageBoxA(mainWindow.reportBox, length ? text : fallback, message, MB_ICONERROR | MB_OK);
    LocalFree(text);
}

void show_open_error(const char* message)
{
    const char* text = std::strerror(errno);
    MessageBoxA(mainWindow.reportBox, text, message, MB_ICONERROR | MB_OK);
}
