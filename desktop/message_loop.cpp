// One message of the desktop program's loop.
#include "message_loop.h"

void dispatch_desktop_message(MSG& message, HWND mainWindow, HACCEL accelerators)
{
    if (TranslateAcceleratorA(mainWindow, accelerators, &message))
        return;
    if (IsDialogMessageA(mainWindow, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}
