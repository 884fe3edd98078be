// The desktop program's error boxes, owned by the report box (no owner while
// start-up runs).
#pragma once

#include <windows.h>

// Captions are string ids of the program's string table.

// Body the system's text for the thread's last error.
void show_system_error(UINT caption);

// The box for an allocation that failed: caption "memory alocation failed",
// body the system's text for ERROR_NOT_ENOUGH_MEMORY. Allocates nothing.
void show_out_of_memory();

// Body the C library's text for errno.
void show_open_error(UINT caption);
