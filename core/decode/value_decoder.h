// Turning the value of one recognised key into the display text of its slot.
#pragma once

#include "slots.h"

#include <cstdint>

// value is never empty. Writes the slot of (row, slot), or for the bit-map
// key the slots of the rows it feeds; a slot written again is replaced, also
// by unset.
void decode_value(DecodeSlots& slots, std::uint32_t key, std::size_t row, Slot slot, const char* value);

// A frequency offset field of the bit map: sign bit 9, magnitude in bits 0 to
// 8 in steps of 0.02 Hz; "NA" when all ten bits are set. out must hold
// FormattedTextSize characters.
const char* format_freq_offset(std::uint32_t field, char* out);
