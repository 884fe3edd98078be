// Numbers as text for messages, headers and machine-readable reports.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string_view>

// Room for any 64-bit number in any base from 10 up.
using NumberRoom = char[24];

// The digits of n in base (lower-case letters), written into room. The type
// is the caller's: a 32-bit number needs no 64-bit division, which a 16-bit
// target does not have.
template <std::unsigned_integral Number>
std::string_view number_text(Number n, NumberRoom& room, int base = 10)
{
    const auto end = std::to_chars(room, room + sizeof room, n, base).ptr;
    return {room, static_cast<std::size_t>(end - room)};
}
