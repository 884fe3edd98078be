// The metrics of the font a control draws its text in.
#pragma once

#include <windows.h>

// False, with metrics zeroed, when the control's font cannot be measured.
bool control_font_metrics(HWND control, TEXTMETRICA& metrics);
