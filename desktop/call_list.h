// The call table of the every-report view: a list view of one row per
// report with the call-table columns, filled on demand from the rows it is
// given, sortable by a click on a column's header.
#pragma once

#include "call_table.h"

#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>

// Makes the hidden list view as a child of parent.
HWND create_call_list(HWND parent, int id);

// Shows rows in the order of the log; the first row selected when there is
// one. With why (a cell per row) a last column "Why" shows it, the cells of
// the rows that whyNote marks (a note the heaviest finding) set apart in the
// system's gray text; without, the list has the call-table columns only.
// With files (the rows of several files) a first column "File" shows each
// row's file, as `qd -calls` over several files does. All must stay valid
// until the next call.
void fill_call_list(HWND list, const std::vector<CallRow>* rows, const std::vector<std::string>* why = nullptr,
                    const std::vector<bool>* whyNote = nullptr, bool files = false);

// The index into rows of the selected row, or -1.
int selected_call(HWND list);

// The list's notifications: cell texts, the colour of the Why cells and
// header clicks. True when handled.
bool on_call_list_notify(const NMHDR* header, LRESULT& result);
