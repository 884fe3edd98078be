// The JSON text is built on the heap, which the DOS program does not have,
// so this build does without the -json mode.
#include "json_option.h"

JsonReportDecoder json_report_decoder() { return nullptr; }
