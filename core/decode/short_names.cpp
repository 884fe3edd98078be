// Lookups in the short-name tables, and the check that each table names
// exactly the codes of its code table.
#include "short_names.h"

#include <iterator>

namespace {

template <typename Names>
constexpr bool same_codes(const CodeEntry* table, const Names& names)
{
    std::size_t i = 0;
    for (; table[i].code != CodeTableEnd; ++i)
        if (i >= std::size(names) || names[i].code != table[i].code)
            return false;
    return i == std::size(names);
}

static_assert(same_codes(CallSetupResultCodes, SetupShortNames));
static_assert(same_codes(NegotiationCodes, ModulationShortNames));
static_assert(same_codes(TerminationCauseCodes, CauseShortNames));

} // namespace

// A decoded value points at its code table's text, which is found by its
// address; a text from elsewhere is compared letter by letter.
std::optional<std::uint16_t> code_of(const CodeEntry* table, std::string_view text)
{
    for (const CodeEntry* entry = table; entry->code != CodeTableEnd; ++entry)
        if (text.data() == entry->text)
            return entry->code;
    for (const CodeEntry* entry = table; entry->code != CodeTableEnd; ++entry)
        if (text == entry->text)
            return entry->code;
    return std::nullopt;
}

const char* short_name(const ShortName* names, std::size_t count, std::uint16_t code)
{
    for (std::size_t i = 0; i < count; ++i)
        if (names[i].code == code)
            return names[i].text;
    return nullptr;
}

const CauseName* cause_name(std::uint16_t code)
{
    for (const CauseName& name : CauseShortNames)
        if (name.code == code)
            return &name;
    return nullptr;
}
