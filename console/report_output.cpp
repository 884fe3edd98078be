// Report lines to standard output, collected into large writes: a locked
// stdio call for every piece of every line took a third of a run over many
// short reports.
#include "report_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::span<char> block;
std::size_t held = 0;   // bytes of block waiting
bool wholeBlocks = false;

// Once standard output has failed (a full disk, a closed pipe) every further
// line would fail too: the run ends here, as a failure.
void write_out(const char* data, std::size_t size)
{
    if (std::fwrite(data, 1, size, stdout) != size || std::ferror(stdout))
        std::exit(1);
}

void put(std::string_view text)
{
    if (text.empty())   // an empty view may have no data pointer at all
        return;
    if (text.size() > block.size() - held) {
        flush_report_lines();
        if (text.size() > block.size()) {
            write_out(text.data(), text.size());
            return;
        }
    }
    std::memcpy(block.data() + held, text.data(), text.size());
    held += text.size();
}

} // namespace

void collect_report_lines(std::span<char> lines, bool untilFull)
{
    flush_report_lines();
    block = lines;
    wholeBlocks = untilFull;
}

void flush_report_lines()
{
    if (held != 0)
        write_out(block.data(), held);
    held = 0;
}

void write_report_line(LinePieces pieces)
{
    const std::string_view prefix = line_prefix();
    std::size_t length = prefix.size() + 1;
    for (std::string_view piece : pieces)
        length += piece.size();
    if (length <= block.size() - held) {
        // A line that fits, the common case: no check for each piece.
        char* to = std::copy(prefix.begin(), prefix.end(), block.data() + held);
        for (std::string_view piece : pieces)
            to = std::copy(piece.begin(), piece.end(), to);
        *to = '\n';
        held += length;
    } else {
        put(prefix);
        for (std::string_view piece : pieces)
            put(piece);
        put("\n");
    }
    if (!wholeBlocks)
        flush_report_lines();
}

void write_report_line(std::string_view text) { write_report_line(LinePieces(&text, 1)); }
