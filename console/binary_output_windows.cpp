// In text mode the C library would write each LF as CR LF, a CR LF as CR CR LF.
#include "binary_output.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

void write_output_as_given()
{
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}
