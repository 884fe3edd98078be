// Error boxes with the system's or the C library's error text.
#include "error_boxes.h"

#include "main_window.h"
#include "system_text.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <windows.h>

void show_system_error(const char* message)
{
    const DWORD error = GetLastError();
    std::string text = system_error_text(error);
    if (text.empty())
        text = "Error " + std::to_string(error);
    MessageBoxA(mainWindow.reportBox, text.c_str(), message, MB_ICONERROR | MB_OK);
}

void show_open_error(const char* message)
{
    const char* text = std::strerror(errno);
    MessageBoxA(mainWindow.reportBox, text, message, MB_ICONERROR | MB_OK);
}
