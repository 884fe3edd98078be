/*
 * Appends members to a JSON object that the caller has open. Each public function begins its
 * member with a comma, so the object must already hold one, and the caller also closes it. Missing
 * values are mostly written as null so that the keys stay the same from record to record; only the
 * file name and the year's source are left out when there is none. append_json_call_fields and
 * append_json_call both read a finished CallRow, while append_json_numbers works from a single row
 * of a report.
 */
#include "json_call_fields.h"

#include "call_table.h"
#include "call_time.h"
#include "item_numbers.h"
#include "json_text.h"
#include "number_text.h"

namespace {

void append_number_or_null(std::string& out, std::size_t row, std::string_view shown)
{
    const std::string_view number = item_number(row, shown);
    // item_number gives an empty text for a value that is no number. Anything else goes out
    // without quotes and so has to be a valid JSON number.
    if (number.empty())
        out += "null";
    else
        out += number;
}

// A text of the call's model, null where it has none.
void append_text_or_null(std::string& out, std::string_view text)
{
    // A missing text comes in two forms, empty or the mark for a missing value, and both become
    // null.
    if (text.empty() || text == MissingValue)
        out += "null";
    else
        append_json_string(out, text);
}

void append_pair(std::string& out, const char* name, const CallPair& pair)
{
    out += ",\"";
    out += name;
    out += "\":[";
    // The array has two entries in any case: a pair with only its first number gives [33600,null].
    for (const Slot slot : {Slot::First, Slot::Second}) {
        if (slot == Slot::Second)
            out += ',';
        const std::string_view number = pair_number(pair, slot);
        out += number.empty() ? std::string_view("null") : number;
    }
    out += ']';
}

} // namespace

void append_json_call(std::string& out, const CallRow& call)
{
    CallCellText room;
    out += ",\"call\":{\"setup\":";
    append_text_or_null(out, call_cell(call, CallColumn::Setup, room));
    out += ",\"tx_mod\":";
    append_text_or_null(out, call_cell(call, CallColumn::TxModulation, room));
    out += ",\"rx_mod\":";
    append_text_or_null(out, call_cell(call, CallColumn::RxModulation, room));
    append_pair(out, "tx_bps", call.txRate);
    append_pair(out, "rx_bps", call.rxRate);
    append_pair(out, "retrains", call.retrains);
    append_pair(out, "renegs", call.renegs);
    out += ",\"end\":";
    append_text_or_null(out, call_end_word(call));
    out += ",\"cause\":";
    append_text_or_null(out, call_cause_text(call));
    out += ",\"cause_code\":";
    if (call.cause) {
        NumberRoom digits;
        out += number_text(*call.cause, digits);
    } else {
        out += "null";
    }
    out += ",\"notes\":[";
    if (!call.ok)
        append_json_string(out, NoOkNote);
    if (call.splitRecord) {
        // The comma is due only when the note before it was written, hence the same test again.
        if (!call.ok)
            out += ',';
        append_json_string(out, SplitNote);
    }
    out += "]}";
}

void append_json_input_name(std::string& out, std::string_view name)
{
    if (!name.empty()) {
        out += ",\"file\":";
        append_json_name(out, name);
    }
}

void append_json_call_fields(std::string& out, const CallRow& call)
{
    append_json_input_name(out, call.file);
    out += ",\"time\":";
    char text[CallTimeTextSize];
    const std::string_view time = iso_time(call.time, text);
    if (time.empty())
        out += "null";
    else
        append_json_string(out, time);
    if (call.yearFrom != YearFrom::None) {
        out += ",\"year_from\":\"";
        // Goes between the quotes without escaping, so the names must hold no quote or backslash.
        out += year_from_name(call.yearFrom);
        out += '"';
    }
}

void append_json_numbers(std::string& out, const ReportRow& row)
{
    out += ",\"numbers\":[";
    append_number_or_null(out, row.row, row.first);
    out += ',';
    // An item with one value gets null in second place, so a reader can count on two entries.
    if (row.twoValues)
        append_number_or_null(out, row.row, row.second);
    else
        out += "null";
    out += ']';
}
