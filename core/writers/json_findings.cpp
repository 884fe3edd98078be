// Each finding with its rule's id, its text and the ids of the items it
// rests on, as the items of the same object name them.
#include "json_findings.h"

#include "json_text.h"

void append_json_findings(std::string& out, const Findings& findings)
{
    out += ",\"findings\":[";
    bool first = true;
    for (const Finding& f : findings) {
        out += first ? "{\"rule\":" : ",{\"rule\":";
        first = false;
        append_json_string(out, f.rule);
        out += ",\"weight\":";
        append_json_string(out, weight_name(f.weight));
        out += ",\"text\":";
        append_json_string(out, f.text_view());
        out += ",\"items\":[";
        for (std::size_t i = 0; i < f.itemCount; ++i) {
            if (i)
                out += ',';
            append_json_string(out, KeyTable[f.items[i]].id);
        }
        out += "]}";
    }
    out += ']';
}
