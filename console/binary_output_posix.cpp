// POSIX streams never translate line ends.
#include "binary_output.h"

void write_output_as_given() {}
