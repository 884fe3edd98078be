// The characters that begin an option word such as -h or -prefix on the
// system the program was built for. Each system has its own source file.
#pragma once

#include <string_view>

extern const std::string_view SwitchCharacters;
