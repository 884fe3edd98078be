// The option words of the modes beyond the default decode, in the builds
// that have them.
#pragma once

#include "console_options.h"

#include <string_view>

Taken take_mode_option(std::string_view argument, ConsoleOptions& options);
// Why the options of the calls listed do not fit the mode chosen; nullptr
// when they do. Asked once the whole command line is read.
const char* call_options_refusal(const ConsoleOptions& options);
