// The desktop program's error boxes, owned by the report box (no owner while
// start-up runs).
#pragma once

// Caption message, body the system's text for the thread's last error.
void show_system_error(const char* message);

// The box for an allocation that failed: caption "memory alocation failed",
// body the system's text for ERROR_NOT_ENOUGH_MEMORY. Allocates nothing.
void show_out_of_memory();

// Caption message, body the C library's text for errno.
void show_open_error(const char* message);
