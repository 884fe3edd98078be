// strtoul base 16, fixed at 32 bits so that every host reads the same numbers.
#include "hex_number.h"

#include "char_class.h"

namespace {

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

HexNumber read_hex_number(const char* text)
{
    const char* p = text;
    while (is_white_space(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // "0x" counts as a prefix only when a hex digit follows; otherwise the
    // number is the lone 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hex_digit_value(p[2]) >= 0)
        p += 2;

    const char* digits = p;
    std::uint32_t value = 0;
    bool overflow = false;
    for (int d; (d = hex_digit_value(*p)) >= 0; ++p) {
        if (value > (UINT32_MAX >> 4))
            overflow = true;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    if (p == digits)
        return {0, 0};
    if (overflow)
        return {UINT32_MAX, static_cast<std::size_t>(p - text)};
    if (negative)
        value = 0u - value;
    return {value, static_cast<std::size_t>(p - text)};
}
