/*
 * Appends further fields to a JSON object that the caller has already opened and put a field into:
 * each piece begins with its own comma, and closing the object stays with the caller. A time or
 * number that yields no text becomes null.
 */
#include "json_call_fields.h"

#include "call_time.h"
#include "item_numbers.h"
#include "json_text.h"

namespace {

void append_number_or_null(std::string& out, std::size_t row, std::string_view shown)
{
    const std::string_view number = item_number(row, shown);
    if (number.empty())
        out += "null";
    else
        out += number;
}

} // namespace

void append_json_input_name(std::string& out, std::string_view name)
{
    // Without a name the field is left out altogether, unlike the time, which is written as null.
    if (!name.empty()) {
        out += ",\"file\":";
        append_json_string(out, name);
    }
}

void append_json_call_fields(std::string& out, const ReportHead& head)
{
    append_json_input_name(out, head.file);
    out += ",\"time\":";
    char text[CallTimeTextSize];
    const std::string_view time = iso_time(parse_call_time(head.context), text);
    if (time.empty())
        out += "null";
    else
        append_json_string(out, time);
}

void append_json_numbers(std::string& out, const ReportRow& row)
{
    out += ",\"numbers\":[";
    append_number_or_null(out, row.row, row.first);
    out += ',';
    if (row.twoValues)
        append_number_or_null(out, row.row, row.second);
    else
        out += "null";
    out += ']';
}
