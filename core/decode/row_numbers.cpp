// The numbers behind the display texts, read back from the texts themselves,
// so that no writer has to keep the raw values for them.
#include "row_numbers.h"

#include "short_names.h"

#include <charconv>
#include <cstring>

std::optional<std::uint32_t> slot_number(const DecodeSlots& slots, std::size_t row, Slot slot)
{
    const DiagKeyEntry& entry = KeyTable[row];
    const SlotPair& pair = slots.pairs[row];
    const char* text = slot == Slot::First ? pair.first : pair.second;
    if (!text)
        return std::nullopt;
    switch (entry.kind) {
    case Decimal: {
        std::uint32_t number = 0;
        const char* end = text + std::strlen(text);
        const auto [ptr, ec] = std::from_chars(text, end, number);
        if (ec != std::errc() || ptr != end || ptr == text)
            return std::nullopt;   // "NA"
        return number;
    }
    case Coded:
        return code_of(entry.codeTable->entries, text);
    case Special:
        if (entry.key1 == ProtocolKey)
            return code_of(slot == Slot::First ? ProtocolCodes : CompressionCodes, text);
        return std::nullopt;
    case Verbatim:
        return std::nullopt;
    }
    return std::nullopt;
}
