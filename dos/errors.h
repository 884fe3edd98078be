// errno for the DOS error codes.
#pragma once

#include <cstdint>

// Sets errno to the C library's number for a DOS error code.
void set_errno_from_dos(std::uint16_t dosError);
