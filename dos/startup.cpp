// Program start and exit. DOS enters at _start with CS = DS = ES = SS = the
// segment of the program segment prefix (see qdd2.ld) and SP at the top of
// the 2048-byte stack. BSS is not cleared by DOS.
#include "command_tail.h"
#include "dos_calls.h"
#include "stack_use.h"
#include "streams.h"

#include <cstdlib>

extern "C" {
extern char __bss_start[], __bss_end[];
extern void (*__init_array_start[])(), (*__init_array_end[])();
void qd_c_start();
int qd_argc;
char** qd_argv;
}

// The code uses 32-bit registers for addresses, so the upper half of ESP
// must be zero.
asm(R"(
    .section .startup, "ax"
    .code16gcc
    .globl _start
_start:
    cld
    movzwl %sp, %esp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
)" PAINT_STACK R"(
    calll qd_c_start
    pushl qd_argv
    pushl qd_argc
    calll main
    pushl %eax
    calll exit
)");

namespace {

// The command tail: a length byte at offset 0x80 of the PSP, which starts
// this segment.
const unsigned char* const CommandTail = reinterpret_cast<const unsigned char*>(0x80);

} // namespace

// Everything main needs; _start then calls main(qd_argc, qd_argv).
extern "C" void qd_c_start()
{
    for (auto* init = __init_array_start; init != __init_array_end; ++init)
        (*init)();
    init_streams();
    const Arguments arguments = split_command_tail(CommandTail);
    qd_argc = arguments.count;
    qd_argv = arguments.values;
}

extern "C" void exit(int status) noexcept
{
    flush_and_close_streams();
    record_stack_use();
    dos_exit(static_cast<std::uint8_t>(status));
}
