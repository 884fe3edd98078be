// What the console program's command line looks like on the system it was
// built for. Each system has its own source file for these.
#pragma once

#include <span>
#include <string_view>

// The characters that begin an option word such as -h or -prefix.
extern const std::string_view SwitchCharacters;

// Room for the line prefix: the longest argument the system can pass, plus
// the space after it. Static storage, so it costs no stack and no heap.
std::span<char> prefix_storage();
