// Lines are handed to the standard output stream as they are produced; the
// stream's own buffering is all there is.
#include "report_output.h"

#include <cstdio>
#include <cstdlib>

namespace {

void put(std::string_view text)
{
    if (!text.empty())   // an empty view may have no data pointer at all
        std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

void write_report_line(LinePieces pieces)
{
    put(line_prefix());
    for (std::string_view piece : pieces)
        put(piece);
    std::fputc('\n', stdout);
    // Once standard output has failed (a full disk, a closed pipe) every
    // further line would fail too: the run ends here, as a failure.
    if (std::ferror(stdout))
        std::exit(1);
}

void write_report_line(std::string_view text) { write_report_line(LinePieces(&text, 1)); }
