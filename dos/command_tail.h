// The arguments of the command line, split from the command tail of the
// program segment prefix the way DOS C libraries split it.
#pragma once

struct Arguments {
    int count;
    char** values;   // values[count] is nullptr
};

// tail: the length byte at PSP offset 0x80, then the characters up to CR.
// The text is copied, so tail need not stay.
Arguments split_command_tail(const unsigned char* tail);
