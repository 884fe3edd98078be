// One message of the desktop program's loop.
#include "message_loop.h"

void dispatch_desktop_message(MSG& message, HWND window, HACCEL accelerators)
{
    if (TranslateAcceleratorA(window, accelerators, &message))
        return;
    if (IsDialogMessageA(window, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}
