/*
 * Recognises dialogs by window class and visibility, and message boxes by the text control they
 * also hold. The search passes its criteria to the enumeration callback, and gets the window back,
 * through one DialogSearch on the stack; this works because EnumWindows returns only after its
 * last callback.
 */
#include "dialog_search.h"

#include <string.h>

BOOL is_visible_dialog(HWND window)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    return strcmp(className, "#32770") == 0 && IsWindowVisible(window);
}

BOOL is_message_box(HWND window)
{
    return is_visible_dialog(window) && GetDlgItem(window, MessageBoxTextControl) != NULL;
}

struct DialogSearch {
    DWORD processId;
    int control;
    HWND found;
};

static BOOL CALLBACK match_dialog(HWND window, LPARAM parameter)
{
    struct DialogSearch* search = (struct DialogSearch*)parameter;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !is_visible_dialog(window) || GetDlgItem(window, search->control) == NULL)
        return TRUE;
    search->found = window;
    /* FALSE ends the enumeration, so the first match stays in found; without a match it keeps its
       initial NULL. */
    return FALSE;
}

HWND find_process_dialog(DWORD processId, int control)
{
    struct DialogSearch search = {processId, control, NULL};
    EnumWindows(match_dialog, (LPARAM)&search);
    return search.found;
}

/* A posted command cannot block on a busy program the way a sent click could. */
void choose_dialog_button(HWND dialog, int button)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button));
}
