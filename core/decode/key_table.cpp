// The width of the key table's label column.
#include "key_table.h"

#include <algorithm>
#include <cstring>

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
