// Blanks and tabs separate arguments; a double quote starts or ends a quoted
// stretch, in which blanks and tabs belong to the argument, and is itself
// dropped, so "" is an empty argument. DOS delivers at most 127 characters,
// ended by CR.
#include "command_tail.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::size_t TailMax = 127;

// Every argument takes at least one character and one separator.
std::array<char, TailMax + 1> text;
std::array<char*, TailMax / 2 + 3> values;

// The program never looks at its own name; DOS keeps it far from the PSP.
char programName[] = "QDD2";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

Arguments split_command_tail(const unsigned char* tail)
{
    std::size_t length = tail[0] < TailMax ? tail[0] : TailMax;
    for (std::size_t i = 0; i < length; ++i)
        if (tail[1 + i] == '\r')
            length = i;

    std::size_t count = 0;
    values[count++] = programName;
    std::size_t in = 0;
    std::size_t out = 0;
    for (;;) {
        while (in < length && is_blank(static_cast<char>(tail[1 + in])))
            ++in;
        if (in == length)
            break;
        values[count++] = &text[out];
        bool quoted = false;
        for (; in < length; ++in) {
            const char c = static_cast<char>(tail[1 + in]);
            if (c == '"')
                quoted = !quoted;
            else if (is_blank(c) && !quoted)
                break;
            else
                text[out++] = c;
        }
        text[out++] = '\0';
    }
    values[count] = nullptr;
    return {static_cast<int>(count), values.data()};
}
