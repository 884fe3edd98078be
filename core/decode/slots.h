// The display values of one decode: two slots per key-table row, with the
// storage for texts the decoder formats or copies itself.
#pragma once

#include "key_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

// nullptr is an unset slot.
struct SlotPair {
    const char* first = nullptr;
    const char* second = nullptr;
};

// Longest formatted value: "4294967295" and "-10.22" both fit.
inline constexpr std::size_t FormattedTextSize = 16;
// A stream decode reads at most 511 characters at a time, so no value it
// copies can be longer.
inline constexpr std::size_t CopiedTextSize = 512;

consteval std::size_t count_verbatim_rows()
{
    std::size_t count = 0;
    for (const DiagKeyEntry& entry : KeyTable)
        count += entry.kind == Verbatim;
    return count;
}

// What the input gave for one slot: the key and its value text as it stood.
struct RawSlot {
    bool set = false;
    std::uint32_t key = 0;
    std::size_t length = 0;
    char text[CopiedTextSize];
};

// The raw values of every slot, kept only for machine-readable reports.
struct RawValues {
    std::array<std::array<RawSlot, 2>, KeyRowCount> slots;
};

struct DecodeSlots {
    std::array<SlotPair, KeyRowCount> pairs{};
    // Values read from a stream live in a line buffer that the next read
    // overwrites, so Verbatim values are copied; a whole text stays in place
    // until the decode ends and its values are used where they stand.
    bool copyVerbatim = false;

    std::array<std::array<char[FormattedTextSize], 2>, KeyRowCount> formatted{};
    std::array<std::array<char[CopiedTextSize], 2>, count_verbatim_rows()> copied{};
    RawValues* raw = nullptr;   // set: each decoded value is also kept as it stood
};

inline const char*& slot_text(SlotPair& pair, Slot slot)
{
    return slot == Slot::First ? pair.first : pair.second;
}
