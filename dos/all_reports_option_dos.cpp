// The -all mode reads through buffers of some hundred KB, more than the DOS
// program's one 64 KB segment holds, so this build does without it.
#include "all_reports_option.h"

AllReportsDecoder all_reports_decoder() { return nullptr; }
