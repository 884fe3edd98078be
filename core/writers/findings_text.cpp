// The findings' lines go after the inner writer's rows and before whatever
// it writes at the end of a report.
#include "findings_text.h"

#include "number_text.h"

void write_finding_lines(const Findings& findings, LineOutput& out)
{
    for (const Finding& f : findings)
        out.line({"Finding: ", f.text_view()});
}

std::string findings_cell(const Findings& findings)
{
    NumberRoom count;
    std::string cell(number_text(findings.count, count));
    if (findings.count != 0)
        cell.append(": ").append(findings.begin()->text_view());
    return cell;
}

std::string findings_field(const Findings& findings)
{
    std::string field;
    for (const Finding& f : findings) {
        if (!field.empty())
            field += '\n';
        field += f.text_view();
    }
    return field;
}
