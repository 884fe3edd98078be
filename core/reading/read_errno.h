// The error of a failed read, for readers that only learn of the failure
// afterwards (ferror): the C library need not have set errno.
#pragma once

#include <cerrno>

inline int read_errno() { return errno != 0 ? errno : EIO; }
