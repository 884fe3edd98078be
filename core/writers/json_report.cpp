// JSON objects of reports, written by hand: the text is 8-bit and must be
// mapped byte by byte to code points, which is all the work there is.
#include "json_report.h"

#include "line_output.h"
#include "report_rows.h"

#include <array>
#include <charconv>

namespace {

// Searched at compile time. KeyRowCount serves as "not found", which the assertion below turns
// into a build error, so the row can be used as an index unchecked.
constexpr std::size_t BitMapRow = [] {
    for (std::size_t row = 0; row < KeyRowCount; ++row)
        if (KeyTable[row].key1 == BitMapKey)
            return row;
    return KeyRowCount;
}();
static_assert(BitMapRow < KeyRowCount);

void append_number(std::string& out, std::uint64_t n, int base = 10)
{
    // Enough for base 10 and 16: the largest 64-bit value takes 20 decimal or 16 hexadecimal
    // digits. No terminator is written, so the end pointer marks the length.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, n, base).ptr;
    // to_chars gives lower-case hexadecimal digits, so they are raised here: 0x1af comes out as
    // 1AF.
    for (const char* p = text; p < end; ++p)
        out += base == 16 && *p >= 'a' ? static_cast<char>(*p - 'a' + 'A') : *p;
}

void append_key(std::string& out, std::uint32_t key)
{
    out += '"';
    append_number(out, key, 16);
    out += '"';
}

// A shown value, null where the text report shows NA.
void append_value(std::string& out, std::string_view value)
{
    if (value == "NA")
        out += "null";
    else
        append_json_string(out, value);
}

// "keys" and "raw": the key of each slot of the row and its value as it
// stood in the input, or null for a slot that got none. Rows that the bit map
// feeds name its key and value.
void append_keys(std::string& out, const DecodeSlots& slots, std::size_t row, bool twoValues)
{
    const DiagKeyEntry& entry = KeyTable[row];
    const bool derived = entry.key1 == DerivedKey;
    // A derived row has no input slot of its own, so both lists describe the bit map's row
    // instead, with one entry even if the row shows two values.
    const std::size_t source = derived ? BitMapRow : row;
    const std::size_t count = derived ? 1 : twoValues ? 2 : 1;
    // Without recorded raw values this is null; the keys then come from the table and each raw
    // entry is null.
    const RawSlot* raw = slots.raw ? slots.raw->slots[source].data() : nullptr;
    out += ",\"keys\":[";
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (slot)
            out += ',';
        const std::uint16_t tableKey = slot == 0 ? KeyTable[source].key1 : KeyTable[source].key2;
        // A filled slot reports the key recorded with its value, which takes precedence over the
        // table's key.
        append_key(out, raw && raw[slot].set ? raw[slot].key : tableKey);
    }
    out += "],\"raw\":[";
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (slot)
            out += ',';
        if (raw && raw[slot].set)
            append_json_string(out, std::string_view(raw[slot].text, raw[slot].length));
        else
            out += "null";
    }
    out += ']';
}

// The start of each row's item up to the opening quote of its value: the
// same for every report, so made once.
const std::array<std::string, KeyRowCount>& item_starts()
{
    // Built on the first call and kept for the life of the process. A row without a label keeps an
    // empty string, so append_item needs a row that has one.
    static const auto starts = [] {
        std::array<std::string, KeyRowCount> text;
        for (std::size_t row = 0; row < KeyRowCount; ++row) {
            if (!KeyTable[row].label)
                continue;
            text[row] = "{\"id\":\"";
            // The id goes in unescaped, so the ids in the table must hold no quote, backslash or
            // control character; the label is escaped.
            text[row] += KeyTable[row].id;
            text[row] += "\",\"label\":";
            append_json_string(text[row], KeyTable[row].label);
            text[row] += ",\"value\":\"";
        }
        return text;
    }();
    return starts;
}

void append_item(std::string& out, const DecodeSlots& slots, const ReportRow& r)
{
    out += item_starts()[r.row];
    // The opening quote is already out, so the parts are escaped without quotes and the string is
    // closed below. First "12", spacer " " and second "34" give "12 / 34".
    append_json_escaped(out, r.first);
    if (r.twoValues) {
        append_json_escaped(out, r.spacer);
        out += '/';
        append_json_escaped(out, r.spacer);
        append_json_escaped(out, r.second);
    }
    out += "\",\"values\":[";
    append_value(out, r.first);
    out += ',';
    if (r.twoValues)
        append_value(out, r.second);
    else
        out += "null";
    out += ']';
    append_keys(out, slots, r.row, r.twoValues);
    out += '}';
}

// A null line pointer means that the message belongs to no single input line.
void append_message(std::string& out, std::string_view text, const std::uint64_t* line)
{
    out += "{\"text\":";
    append_json_string(out, text);
    out += ",\"line\":";
    if (line)
        append_number(out, *line);
    else
        out += "null";
    out += '}';
}

// One buffer for every object, so that its room is taken once.
std::string& object_text()
{
    static std::string text;
    // Clearing empties the text handed out by the previous call, so an object must be written out
    // before the next one is begun.
    text.clear();
    return text;
}

} // namespace

void append_json_escaped(std::string& out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    // True for the bytes that can be copied unchanged: printable ASCII except quote and backslash.
    static constexpr auto Plain = [] {
        std::array<bool, 256> plain{};
        for (unsigned byte = 0x20; byte < 0x7F; ++byte)
            plain[byte] = byte != '"' && byte != '\\';
        return plain;
    }();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        // The cast matters where char is signed: a byte from 0x80 up would otherwise become a
        // negative index.
        while (run < text.size() && Plain[static_cast<unsigned char>(text[run])])
            ++run;
        // Plain stretches are copied in one go, and only the byte that ended the stretch goes
        // through the switch. The run may be empty when two special bytes adjoin.
        out.append(text.data() + i, run - i);
        if (run == text.size())
            break;
        const char c = text[run];
        const auto byte = static_cast<unsigned char>(c);
        i = run + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte >= 0x80) {
                // Two bytes cover this range: the top two bits go into the first, the low six into
                // the second. 0xE9 becomes 0xC3 0xA9.
                const char utf8[] = {static_cast<char>(0xC0 | byte >> 6), static_cast<char>(0x80 | (byte & 0x3F))};
                out.append(utf8, 2);
            } else {
                const char escape[] = {'\\', 'u', '0', '0', Hex[byte >> 4], Hex[byte & 0xF]};
                out.append(escape, 6);
            }
        }
    }
}

void append_json_string(std::string& out, std::string_view text)
{
    out += '"';
    append_json_escaped(out, text);
    out += '"';
}

void write_json_report(const JsonReportHead& head, const DecodeSlots& slots, const ReportMessages& messages)
{
    std::string& out = object_text();
    out += "{\"report\":";
    append_number(out, head.number);
    out += ",\"line\":";
    append_number(out, head.line);
    out += ",\"context\":";
    // A cut context is never null: it starts with "..." even if no text of it was kept.
    if (head.context.empty() && !head.contextCut) {
        out += "null";
    } else {
        out += head.contextCut ? "\"..." : "\"";
        append_json_escaped(out, head.context);
        out += '"';
    }
    out += ",\"ok\":";
    out += head.ok ? "true" : "false";
    out += ",\"items\":[";
    ReportRow r;
    bool first = true;
    for (std::size_t row = 0; row < KeyRowCount; ++row) {
        // Rows that yield no item are skipped, so the comma depends on whether an item has been
        // written and not on the row index.
        if (!report_row(slots, row, r))
            continue;
        if (!first)
            out += ',';
        first = false;
        append_item(out, slots, r);
    }
    out += "],\"messages\":[";
    first = true;
    messages.for_each([&](std::uint64_t line, std::string_view text) {
        if (!first)
            out += ',';
        first = false;
        append_message(out, text, &line);
    });
    // The count of dropped messages comes last, with a null line. It needs a comma only if a kept
    // message stands before it.
    if (messages.left_out() != 0) {
        std::string text;
        append_number(text, messages.left_out());
        text += " more messages left out!";
        if (!first)
            out += ',';
        append_message(out, text, nullptr);
    }
    out += "]}";
    // Line ends inside texts were escaped to \r and \n, so the object stays on one line.
    append_line({out});
}

void write_json_no_report(std::string_view message)
{
    std::string& out = object_text();
    out += "{\"report\":null,\"line\":null,\"context\":null,\"ok\":false,\"items\":[],\"messages\":[";
    append_message(out, message, nullptr);
    out += "]}";
    append_line({out});
}
