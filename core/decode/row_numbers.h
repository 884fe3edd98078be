// Reading back the number behind a reported value: the decimal a Decimal row
// shows, the code behind the text of a coded value.
#pragma once

#include "slots.h"

#include <cstdint>
#include <optional>

// The number a slot stands for; nullopt when the slot is unset, shows NA
// (a value out of range) or holds no number (a verbatim text, a revision, a
// value of the bit map).
std::optional<std::uint32_t> slot_number(const DecodeSlots& slots, std::size_t row, Slot slot);
