// Reading the hexadecimal numbers of the modem's answer.
#pragma once

#include <cstddef>
#include <cstdint>

struct HexNumber {
    std::uint32_t value;
    std::size_t consumed;   // characters that made up the number; 0 when there was none
};

// Reads like strtoul(text, &end, 16) on a platform whose unsigned long has 32
// bits: leading white space, an optional sign, an optional 0x or 0X, then hex
// digits. Too large gives 0xFFFFFFFF; '-' negates modulo 2^32; no digit
// gives 0 and consumes nothing.
HexNumber read_hex_number(const char* text);
