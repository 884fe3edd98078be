// A value is a number when its row holds quantities and its text is one.
#include "item_numbers.h"

#include "char_class.h"
#include "key_table.h"

namespace {

// Both rows are Special in the key table, so their kind alone would not mark them as quantities.
constexpr std::size_t FreqOffsetRow = row_of("Freq offset Caller/Answer, Hz");
constexpr std::size_t PreemphasisRow = row_of("Preemphasis Index Caller/Answer");
// row_of returns KeyRowCount for a label it cannot find, so a renamed label stops the build here.
static_assert(FreqOffsetRow < KeyRowCount && PreemphasisRow < KeyRowCount);

bool holds_quantities(std::size_t row)
{
    // The bounds test comes first because it guards the KeyTable index.
    return row < KeyRowCount && (KeyTable[row].kind == Decimal || row == FreqOffsetRow || row == PreemphasisRow);
}

std::size_t digits_from(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && is_digit(text[end]))
        ++end;
    return end - at;
}

// JSON's number without exponent: -?(0|[1-9][0-9]*)(\.[0-9]+)?
bool is_json_number(std::string_view text)
{
    // The comparison gives 1 after a minus sign, else 0: the index of the first digit.
    std::size_t at = !text.empty() && text[0] == '-';
    const std::size_t whole = digits_from(text, at);
    // "0" passes, "007" and a lone "-" do not.
    if (whole == 0 || (whole > 1 && text[at] == '0'))
        return false;
    at += whole;
    if (at < text.size() && text[at] == '.') {
        const std::size_t part = digits_from(text, at + 1);
        if (part == 0)
            return false;
        at += 1 + part;
    }
    // Text left over, as in "12 dB", disqualifies the value.
    return at == text.size();
}

} // namespace

std::string_view item_number(std::size_t row, std::string_view shown)
{
    if (!holds_quantities(row))
        return {};
    // JSON allows no leading plus, so "+3" is returned as "3".
    if (shown.starts_with('+'))
        shown.remove_prefix(1);
    return is_json_number(shown) ? shown : std::string_view();
}
