// Value decoding by row kind, and the Special rules tied to key numbers.
#include "value_decoder.h"

#include "hex_number.h"
#include "number_text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* NotAvailable = "NA";
constexpr const char* On = "ON";
constexpr const char* Off = "OFF";

constexpr std::size_t RemotePowerDropRow = row_of("Remote Power Drop support");
constexpr std::size_t FreqOffsetRow = row_of("Freq offset Caller/Answer, Hz");
constexpr std::size_t PreemphasisRow = row_of("Preemphasis Index Caller/Answer");
constexpr std::size_t RateAsymmetryRow = row_of("V.34 Rate Asymmetry");
// A row index at or past KeyRowCount stops the build here, before decode_bit_map could index pairs
// or formatted with it.
static_assert(RemotePowerDropRow < KeyRowCount && FreqOffsetRow < KeyRowCount &&
              PreemphasisRow < KeyRowCount && RateAsymmetryRow < KeyRowCount);

// Counts the Verbatim rows before row, which packs them densely into DecodeSlots::copied: if rows
// 2 and 5 were the only Verbatim ones, they would get 0 and 1. The result is meaningful only for a
// Verbatim row.
constexpr std::size_t verbatim_index(std::size_t row)
{
    std::size_t index = 0;
    for (std::size_t r = 0; r < row; ++r)
        index += KeyTable[r].kind == Verbatim;
    return index;
}

constexpr auto VerbatimIndex = [] {
    std::array<std::size_t, KeyRowCount> index{};
    for (std::size_t row = 0; row < KeyRowCount; ++row)
        index[row] = verbatim_index(row);
    return index;
}();

char* formatted_slot(DecodeSlots& slots, std::size_t row, Slot slot)
{
    return slots.formatted[row][slot == Slot::First ? 0 : 1];
}

// Appends number in the given base at out, which must lie before end, and
// returns the end of the digits (not terminated).
char* put_number(char* out, char* end, std::uint32_t number, int base = 10)
{
    NumberRoom room;
    const std::string_view digits = number_text(number, room, base);
    // Keeps the leading digits that fit before end and reserves no place for a terminator. Callers
    // rely on short output: a 32-bit number has at most ten decimal digits, against 16 characters
    // in a slot.
    const std::size_t size = std::min(digits.size(), static_cast<std::size_t>(end - out));
    std::memcpy(out, digits.data(), size);
    return out + size;
}

// The end of the formatted slot that begins at out.
char* slot_end(char* out) { return out + FormattedTextSize; }

const char* format_decimal(std::uint32_t number, char* out)
{
    *put_number(out, slot_end(out), number) = '\0';
    return out;
}

// Shows bits 4 to 7, a dot, then bits 0 to 3; higher bits are dropped, so 0x12 and 0x112 both give
// "1.2".
const char* format_revision(std::uint32_t number, char* out)
{
    char* p = put_number(out, slot_end(out), (number >> 4) & 0xF, 16);
    *p++ = '.';
    *put_number(p, slot_end(out), number & 0xF, 16) = '\0';
    return out;
}

const char* format_preemphasis(std::uint32_t field, char* out)
{
    return field == 15 ? NotAvailable : format_decimal(field, out);
}

const char* copy_verbatim(DecodeSlots& slots, std::size_t row, Slot slot, const char* value)
{
    if (!slots.copyVerbatim)
        return value;
    char* out = slots.copied[VerbatimIndex[row]][slot == Slot::First ? 0 : 1];
    const std::size_t length = std::min(std::strlen(value), CopiedTextSize - 1);
    std::memcpy(out, value, length);
    out[length] = '\0';
    return out;
}

// Fills six slots in four fixed rows, whatever row the key itself belongs to; a later bit map
// replaces all six.
void decode_bit_map(DecodeSlots& slots, std::uint32_t bits)
{
    // Bits low to low + width - 1, moved down to bit 0; width must stay below 32 for the shift to
    // be defined.
    auto field = [bits](unsigned low, unsigned width) { return (bits >> low) & ((1u << width) - 1); };

    slots.pairs[RemotePowerDropRow].first = field(30, 1) ? On : Off;
    slots.pairs[FreqOffsetRow].first =
        format_freq_offset(field(20, 10), formatted_slot(slots, FreqOffsetRow, Slot::First));
    slots.pairs[FreqOffsetRow].second =
        format_freq_offset(field(0, 10), formatted_slot(slots, FreqOffsetRow, Slot::Second));
    // The order is reversed against the frequency offsets: here the first slot takes the lower
    // field, there the higher one.
    slots.pairs[PreemphasisRow].first =
        format_preemphasis(field(12, 4), formatted_slot(slots, PreemphasisRow, Slot::First));
    slots.pairs[PreemphasisRow].second =
        format_preemphasis(field(16, 4), formatted_slot(slots, PreemphasisRow, Slot::Second));
    slots.pairs[RateAsymmetryRow].first = field(10, 1) ? On : Off;
}

} // namespace

const char* format_freq_offset(std::uint32_t field, char* out)
{
    // Must come before the sign test, or all ten bits set would print as "-10.22".
    if (field == 0x3FF)
        return NotAvailable;
    // Whole hundredths avoid floating point: 0x1FF is 511 steps, 1022 hundredths, "+10.22". Zero
    // gets no sign, but 0x200 gives "-0.00".
    const std::uint32_t hundredths = (field & 0x1FF) * 2;
    char* p = out;
    if (field & 0x200)
        *p++ = '-';
    else if (field != 0)
        *p++ = '+';
    p = put_number(p, slot_end(out), hundredths / 100);
    *p++ = '.';
    *p++ = static_cast<char>('0' + hundredths % 100 / 10);
    *p++ = static_cast<char>('0' + hundredths % 10);
    *p = '\0';
    return out;
}

void decode_value(DecodeSlots& slots, std::uint32_t key, std::size_t row, Slot slot, const char* value)
{
    // Kept before decoding, so the input survives even where the display becomes NA. The text is
    // not terminated; readers must go by length.
    if (slots.raw) {
        RawSlot& raw = slots.raw->slots[row][slot == Slot::First ? 0 : 1];
        raw.set = true;
        raw.key = key;
        raw.length = std::min(std::strlen(value), CopiedTextSize - 1);
        std::memcpy(raw.text, value, raw.length);
    }
    const DiagKeyEntry& entry = KeyTable[row];
    const char*& target = slot_text(slots.pairs[row], slot);
    // Input numbers are hexadecimal even for Decimal rows: "1E" is shown as "30".
    const std::uint32_t number = read_hex_number(value).value;

    switch (entry.kind) {
    case Verbatim:
        target = copy_verbatim(slots, row, slot, value);
        break;
    case Coded:
        // Pointing at the table's own text lets code_of find the code again by address.
        target = code_text(*entry.codeTable, number);
        break;
    case Decimal: {
        // A limit of 0 means unlimited, and the limit itself is still valid: with 30, "1E" shows
        // "30" and "1F" shows "NA".
        const std::uint16_t limit = slot == Slot::First ? entry.limit1 : entry.limit2;
        target = limit != 0 && number > limit ? NotAvailable
                                              : format_decimal(number, formatted_slot(slots, row, slot));
        break;
    }
    case Special:
        // Special rows are told apart by key, since their kind alone does not say how to read the
        // number.
        switch (key) {
        case RevisionKey:
            target = format_revision(number, formatted_slot(slots, row, slot));
            break;
        case BitMapKey:
            decode_bit_map(slots, number);
            break;
        case ProtocolKey:
            target = code_text(IndexedCodes<ProtocolCodes>, number);
            break;
        case CompressionKey:
            target = code_text(IndexedCodes<CompressionCodes>, number);
            break;
        default:
            break;   // 0xFFFF and 0xFFFE reach a Special row but carry nothing
        }
        break;
    }
}
