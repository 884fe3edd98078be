/* Finding the dialogs and message boxes of a program, for the helpers and
 * tests that answer them as a user would. C, so that C programs can use it. */
#ifndef QD_DIALOG_SEARCH_H
#define QD_DIALOG_SEARCH_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The text control of the system's message box dialog. */
enum { MessageBoxTextControl = 0xFFFF, MessageBoxIconControl = 0x0440 };

/* A visible top-level dialog window (class "#32770"). */
BOOL is_visible_dialog(HWND window);

/* A visible dialog that is a message box: it holds the message text control. */
BOOL is_message_box(HWND window);

/* The first visible dialog of the process that holds the control; NULL when
 * there is none. Use MessageBoxTextControl for a message box. */
HWND find_process_dialog(DWORD processId, int control);

/* Chooses the button of a dialog as a click would, without waiting for the
 * program to handle it. */
void choose_dialog_button(HWND dialog, int button);

#ifdef __cplusplus
}
#endif

#endif
