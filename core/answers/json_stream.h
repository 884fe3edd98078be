// The default decode of a stream with its one report written as a JSON
// object: the same reading rules, the messages kept with their input lines.
#pragma once

#include "decoder.h"

// decode_diagnostics in LineStream mode, the report written as one JSON
// object (or the object of an input without report). Returns 0.
int decode_json_report(DecodeSource& source);
