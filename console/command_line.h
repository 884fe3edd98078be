// Room for the console program's line prefix on the system it was built for.
// Each system has its own source file for this.
#pragma once

#include <span>

// The longest argument the system can pass, plus the space after it. Static
// storage, so it costs no stack and no heap.
std::span<char> prefix_storage();
