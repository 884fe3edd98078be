// The -all mode reads through buffers of some hundred KB, more than the DOS
// program's one 64 KB segment holds, and the JSON text is built on the heap,
// which this program does not have: this build does without the modes.
#include "report_modes.h"

ReportModes report_modes() { return {nullptr, nullptr, nullptr}; }
