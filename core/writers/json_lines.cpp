// One JSON object per report, made from the same rows, labels and values as
// the text report; the items and messages are gathered as they come and the
// object is written whole when the report ends.
#include "json_lines.h"

#include "json_call_fields.h"
#include "json_findings.h"
#include "json_text.h"
#include "number_text.h"

#include <array>

namespace {

constexpr std::size_t BitMapRow = [] {
    for (std::size_t row = 0; row < KeyRowCount; ++row)
        if (KeyTable[row].key1 == BitMapKey)
            return row;
    return KeyRowCount;
}();
static_assert(BitMapRow < KeyRowCount);

void append_number(std::string& out, std::uint64_t n)
{
    NumberRoom room;
    out += number_text(n, room);
}

void append_key(std::string& out, std::uint32_t key)
{
    NumberRoom room;
    const std::string_view digits = number_text(key, room, 16);
    // Quoted and in capitals, put together first: one append for the lot.
    char quoted[sizeof room + 2];
    std::size_t n = 0;
    quoted[n++] = '"';
    for (const char c : digits)
        quoted[n++] = c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    quoted[n++] = '"';
    out.append(quoted, n);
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
    const std::size_t source = derived ? BitMapRow : row;
    const std::size_t count = derived ? 1 : twoValues ? 2 : 1;
    const RawSlot* raw = slots.raw ? slots.raw->slots[source].data() : nullptr;
    out += ",\"keys\":[";
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (slot)
            out += ',';
        const std::uint16_t tableKey = slot == 0 ? KeyTable[source].key1 : KeyTable[source].key2;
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
    static const auto starts = [] {
        std::array<std::string, KeyRowCount> text;
        for (std::size_t row = 0; row < KeyRowCount; ++row) {
            if (!KeyTable[row].label)
                continue;
            text[row] = "{\"id\":\"";
            text[row] += KeyTable[row].id;
            text[row] += "\",\"label\":";
            append_json_string(text[row], KeyTable[row].label);
            text[row] += ",\"value\":\"";
        }
        return text;
    }();
    return starts;
}

void append_message(std::string& out, LinePieces text, std::uint64_t line)
{
    out += "{\"text\":\"";
    for (const std::string_view piece : text)
        append_json_escaped(out, piece);
    out += "\",\"line\":";
    if (line != 0)
        append_number(out, line);
    else
        out += "null";
    out += '}';
}

// A comma before every element of a list but its first.
void separate(std::string& list)
{
    if (!list.empty())
        list += ',';
}

} // namespace

RawValues* JsonLinesWriter::raw_values()
{
    if (!raw_)
        raw_ = std::make_unique<RawValues>();
    return raw_.get();
}

void JsonLinesWriter::begin_report(const ReportHead& head)
{
    CallGatheringWriter::begin_report(head);
    items_.clear();
    messages_.clear();
}

void JsonLinesWriter::message(LinePieces text, std::uint64_t line)
{
    CallGatheringWriter::message(text, line);
    separate(messages_);
    append_message(messages_, text, line);
}

void JsonLinesWriter::row(const ReportRow& r, const DecodeSlots& slots)
{
    CallGatheringWriter::row(r, slots);
    std::string& out = items_;
    separate(out);
    out += item_starts()[r.row];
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
    append_json_numbers(out, r);
    out += '}';
}

void JsonLinesWriter::end_report(const ReportHead& head)
{
    std::string& out = object_;
    out.clear();
    out += "{\"report\":";
    append_number(out, head.number);
    out += ",\"line\":";
    append_number(out, head.line);
    out += ",\"context\":";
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
    out += items_;
    out += "],\"messages\":[";
    out += messages_;
    out += ']';
    const CallRow& call = call_.end(head);
    append_json_call_fields(out, call);
    append_json_call(out, call);
    if (const Findings* found = findings())
        append_json_findings(out, *found);
    out += '}';
    out_.line({out});
    items_.clear();
    messages_.clear();
}

void JsonLinesWriter::end_input(std::uint64_t reports)
{
    const std::string name = std::move(inputName_);
    inputName_.clear();
    if (reports != 0)
        return;
    std::string& out = object_;
    out.clear();
    out += "{\"report\":null,\"line\":null,\"context\":null,\"ok\":false,\"items\":[],\"messages\":[";
    const std::string_view text[] = {NoReportFound};
    append_message(out, text, 0);
    out += ']';
    append_json_input_name(out, name);
    out += '}';
    out_.line({out});
}
