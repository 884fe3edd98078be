// The stack's high-water mark, in the build made to measure it: start-up
// fills the stack with a pattern, exit counts how much of it is untouched
// and appends the bytes used to STACK.LOG. In the program itself both are
// empty.
#pragma once

#ifdef QD_STACK_PROBE
#define PAINT_STACK                   \
    "    movw $__stack_bottom, %di\n" \
    "    movw %sp, %cx\n"             \
    "    subw %di, %cx\n"             \
    "    movb $0xA5, %al\n"           \
    "    rep stosb\n"
void record_stack_use();
#else
#define PAINT_STACK ""
inline void record_stack_use() {}
#endif
