// The desktop program's message handling, shared by desktop_main and tests.
#pragma once

#include <windows.h>

// Accelerator first, then dialog keys, else the ordinary dispatch.
void dispatch_desktop_message(MSG& message, HWND window, HACCEL accelerators);
