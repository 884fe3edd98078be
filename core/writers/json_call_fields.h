// JSON fields that came after the first JSON reports, appended after their
// fields so that every earlier field stays where it was: the log's name and
// the call's time in a report object, the numbers of an item.
#pragma once

#include "report_writer.h"

#include <string>

struct CallRow;

// ,"file":"..." when the call names a file, then ,"time":"..." (ISO 8601,
// the call's time from its context, its year completed from the head's
// hint) or ,"time":null; then ,"year_from":"stamp"|"option"|"file" where
// the time has a date and its year is known.
void append_json_call_fields(std::string& out, const CallRow& call);

// ,"call":{...}: the facts of the call as the call table shows them, from
// the same CallRow: "setup", "tx_mod", "rx_mod" (short names or null),
// "tx_bps", "rx_bps" ([last, initial]), "retrains", "renegs" ([requested,
// granted]; numbers or null), "end" ("normal", "failed" or null), "cause"
// (its short name or null), "cause_code" (a number or null) and "notes"
// (a list of "no OK", "split").
void append_json_call(std::string& out, const CallRow& call);

// ,"file":"..." for the object of an input without any report, when the
// input has a name.
void append_json_input_name(std::string& out, std::string_view name);

// ,"numbers":[first,second]: each value as a JSON number where it is a plain
// number (item_number), else null; the second null for a one-value row.
void append_json_numbers(std::string& out, const ReportRow& row);
