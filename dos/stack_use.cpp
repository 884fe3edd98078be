// Counts the painted bytes at the bottom of the stack that were never
// written and appends "used bytes" CR LF to STACK.LOG.
#include "stack_use.h"

#include "dos_calls.h"

#include <charconv>
#include <cstddef>

extern "C" unsigned char __stack_bottom[], __stack_top[];

void record_stack_use()
{
    const unsigned char* p = __stack_bottom;
    while (p < __stack_top && *p == 0xA5)
        ++p;
    const auto used = static_cast<unsigned>(__stack_top - p);

    char line[16];
    char* end = std::to_chars(line, line + 12, used).ptr;
    *end++ = '\r';
    *end++ = '\n';
    DosResult file = dos_open("STACK.LOG", DosReadWrite);
    if (file.error)
        file = dos_create("STACK.LOG");
    if (file.error)
        return;
    dos_seek_end(file.value);
    dos_write(file.value, line, static_cast<std::uint16_t>(end - line));
    dos_close(file.value);
}
