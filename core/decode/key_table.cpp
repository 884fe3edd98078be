// Lookups over the key table and the code tables.
#include "key_table.h"

#include <algorithm>
#include <cstring>

const char* find_code_text(const CodeEntry* table, std::uint32_t value)
{
    // The CodeTableEnd entry is the loop's only bound, so every table passed in must end with it.
    for (const CodeEntry* entry = table; entry->code != CodeTableEnd; ++entry)
        if (entry->code == value)
            return entry->text;
    return nullptr;
}

std::optional<KeySlot> lookup_key(std::uint32_t key)
{
    for (std::size_t row = 0; row < KeyTable.size(); ++row) {
        const DiagKeyEntry& entry = KeyTable[row];
        if (key == entry.key1)
            return KeySlot{row, Slot::First};
        // The whole range shares one row, so 0x9A lands in the same slot as 0xFF.
        if (key >= 0x80 && key <= 0xFF && entry.key1 == ManufacturerKey)
            return KeySlot{row, Slot::First};
        // For example, 0x10 is key2 of the signal power row and gives row 5, Slot::Second.
        if (key == entry.key2)
            return KeySlot{row, Slot::Second};
    }
    return std::nullopt;
}

std::size_t label_width()
{
    // Every row line asks for it.
    static constexpr std::size_t width = [] {
        // Computed at compile time; the bit-map row has a null label and is skipped.
        std::size_t widest = 0;
        for (const DiagKeyEntry& entry : KeyTable)
            if (entry.label)
                widest = std::max(widest, std::string_view(entry.label).size());
        return widest;
    }();
    return width;
}
