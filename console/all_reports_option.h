// The -all mode where the build has room for it.
#pragma once

#include "decoder.h"

using AllReportsDecoder = int (*)(DecodeSource& source);

// decode_all_reports, or nullptr where the build has no room for its
// buffers (DOS: they alone exceed the program's 64 KB segment). Without it
// "-all" is a file name like any other argument.
AllReportsDecoder all_reports_decoder();
