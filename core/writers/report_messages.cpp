// Held messages handed on.
#include "report_messages.h"

#include "number_text.h"

void ReportMessages::replay(ReportWriter& writer) const
{
    // The one-element span refers to the lambda's parameter and is valid only during the call.
    for_each([&](std::uint64_t line, std::string_view text) { writer.message({&text, 1}, line); });
    if (leftOut_ != 0) {
        NumberRoom n;
        const std::string_view text[] = {number_text(leftOut_, n), " more messages left out!"};
        writer.message(text, 0);
    }
}
