/*
 * Measures a control's text by selecting the font it reports, if any, into its device context, and
 * puts the former font back before releasing the context.
 */
#include "font_metrics.h"

bool control_font_metrics(HWND control, TEXTMETRICA& metrics)
{
    metrics = {};
    HDC dc = GetDC(control);
    if (!dc)
        return false;
    const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    const bool measured = GetTextMetricsA(dc, &metrics);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(control, dc);
    return measured;
}
