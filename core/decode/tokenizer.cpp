// Token scans over a zero-terminated line.
#include "tokenizer.h"

#include "char_class.h"

#include <cstring>

namespace {

// All three scans run the same loop, next_token; they differ in which characters end a token,
// which are passed over after it, and whether double quotes group.
bool is_pair_separator(char c) { return is_white_space(c) || c == ':' || c == '>'; }

template <bool QuotesGroup, typename EndsToken, typename PassedOver>
char* next_token(char*& pos, EndsToken ends_token, PassedOver passed_over)
{
    if (!pos || *pos == '\0')
        return nullptr;
    char* token = pos;
    char* p = pos;
    for (;;) {
        // Reaching the line's end leaves null; a token cut at a last separator leaves pos on the
        // terminator, which the check at the top treats alike.
        if (*p == '\0') {
            pos = nullptr;
            return token;
        }
        if (QuotesGroup && *p == '"') {
            p = std::strchr(p + 1, '"');
            if (!p) {
                pos = nullptr;
                return token;
            }
            ++p;
            continue;
        }
        if (ends_token(*p))
            break;
        ++p;
    }
    *p++ = '\0';
    while (*p != '\0' && passed_over(*p))
        ++p;
    pos = p;
    return token;
}

} // namespace

char* next_pair_token(char*& pos)
{
    return next_token<true>(pos, is_pair_separator, is_pair_separator);
}

char* next_word(char*& pos)
{
    return next_token<false>(pos, is_white_space, is_white_space);
}

char* next_value_token(char*& pos)
{
    // For "5 :6" this returns "5" and leaves pos at ":6", so the next scan yields an empty token.
    return next_token<false>(pos, is_pair_separator, is_white_space);
}
