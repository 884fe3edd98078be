// Numbers of the desktop program's resources, controls and commands, shared
// by the resource script and the code.
#pragma once

// Resources.
#define IDR_MAIN_MENU 101
#define IDD_MAIN 102
#define IDD_ABOUT 103
#define IDR_ACCELERATORS 102
#define IDI_CARD 102
#define IDI_VIEWER_ON 104
#define IDI_VIEWER_OFF 105

// Strings (the menu help texts carry the numbers of their commands).
#define IDS_PROGRAM_NAME 100
// What the window shows.
#define IDS_VIEWER_ON 200
#define IDS_VIEWER_OFF 201
#define IDS_FROM_CLIPBOARD 202
#define IDS_READING_EVERY_REPORT 203
#define IDS_HINT_ONE_REPORT 204
#define IDS_HINT_REPORTS 205
#define IDS_WHY_COLUMN 206
#define IDS_CONTACT 207
#define IDS_HINT_SHOWN_OF 208
#define IDS_HINT_ALL_REPORTS 209
#define IDS_HINT_OPEN_LOG 210
// Captions of the error boxes.
#define IDS_CANNOT_OPEN_FILE 220
#define IDS_CANNOT_CREATE_FILE 221
#define IDS_CANNOT_SAVE_FILE 222
#define IDS_CANNOT_OPEN_GUIDE 223
#define IDS_OUT_OF_MEMORY 224
#define IDS_CANNOT_CREATE_WINDOW 225
#define IDS_CANNOT_INIT_CONTROLS 226
#define IDS_SYSTEM_ERROR 227

// Controls.
#define IDC_REPORT_BOX 1000
#define IDC_STATUS_BAR 1001
#define IDC_ABOUT_PRODUCT 1002
#define IDC_ABOUT_COPYRIGHT 1003
#define IDC_ABOUT_CONTACT 1004
#define IDC_CALL_LIST 1005
#define IDC_CALL_SUMMARY 1006

// Commands.
#define IDM_CLOSE 8
#define IDM_SAVE_REPORT 40001
#define IDM_LOAD_LOG_FILE 40002
#define IDM_PROCESS_CLIPBOARD 40003
#define IDM_SELECT_ALL 40004
#define IDM_ABOUT 40005
#define IDM_CLIPBOARD_VIEWER 40006
#define IDM_GUIDE 40007
#define IDM_EVERY_REPORT 40008
#define IDM_SAVE_ALL_REPORTS 40009
#define IDM_FINDINGS 40010
