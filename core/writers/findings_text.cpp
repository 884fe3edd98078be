// The findings' lines go after the inner writer's rows and before whatever
// it writes at the end of a report.
#include "findings_text.h"

#include "number_text.h"

#include <algorithm>

void write_finding_lines(const Findings& findings, LineOutput& out)
{
    for (const Finding& f : findings)
        out.line({"Finding (", weight_name(f.weight), "): ", f.text_view()});
}

std::string findings_cell(const Findings& findings)
{
    // Notes are left out of this count but not of the text below: a report with notes alone gives
    // "0: " and its first note.
    const auto counted = std::count_if(findings.begin(), findings.end(),
                                       [](const Finding& f) { return f.weight != FindingWeight::Note; });
    NumberRoom count;
    std::string cell(number_text(static_cast<std::uint64_t>(counted), count));
    // The first finding stands for the heaviest, which relies on the order the findings come in.
    if (findings.count != 0)
        cell.append(": ").append(weight_name(findings.begin()->weight)).append(": ").append(findings.begin()->text_view());
    return cell;
}

std::string findings_field(const Findings& findings)
{
    std::string field;
    // No findings give an empty field. The line feeds between findings are left for the caller to
    // quote or escape.
    for (const Finding& f : findings) {
        if (!field.empty())
            field += '\n';
        field.append(weight_name(f.weight)).append(": ").append(f.text_view());
    }
    return field;
}
