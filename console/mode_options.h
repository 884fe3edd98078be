// The option words of the modes beyond the default decode, in the builds
// that have them.
#pragma once

#include "console_options.h"

#include <string_view>

Taken take_mode_option(std::string_view argument, ConsoleOptions& options);
