// Character classes of the scanner, fixed and independent of any locale:
// bytes 0x80 to 0xFF belong to none of them.
#pragma once

constexpr bool is_white_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The C0 controls and DEL: bytes that act on a terminal.
constexpr bool is_control(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Printable ASCII that is neither a letter, a digit nor the space.
constexpr bool is_punctuation(char c)
{
    return c > ' ' && c < 0x7F && !is_letter(c) && !is_digit(c);
}
