// The report format of a run, chosen by its options.
#pragma once

#include "decoder.h"

struct ConsoleOptions;

// Decodes source in the format and reading the options ask for. file is the
// log's name for the heads of its reports, or nullptr.
int decode_in_format(const ConsoleOptions& options, DecodeSource& source, const char* file);

// After the last input: what the format writes once for the whole run (the
// call table's summary).
void finish_format(const ConsoleOptions& options);
