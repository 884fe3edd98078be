// The default decode of a stream with its one report written as a JSON
// object: the same reading rules, the messages kept with their input lines.
#pragma once

#include "decoder.h"
#include "scanner.h"

void decode_stream_json(ScanState& state, DecodeSource& source);
