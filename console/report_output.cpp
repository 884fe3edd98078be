// Report lines to standard output, collected into large writes: a locked
// stdio call for every piece of every line took a third of a run over many
// short reports.
#include "report_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Once standard output has failed (a full disk, a closed pipe) every further
// line would fail too: the run ends here, as a failure.
void ConsoleOutput::write_out(const char* data, std::size_t size)
{
    if (std::fwrite(data, 1, size, stdout) != size || std::ferror(stdout))
        std::exit(1);
}

void ConsoleOutput::put(std::string_view text)
{
    if (text.empty())   // an empty view may have no data pointer at all
        return;
    if (text.size() > block_.size() - held_) {
        flush();
        if (text.size() > block_.size()) {
            write_out(text.data(), text.size());
            return;
        }
    }
    std::memcpy(block_.data() + held_, text.data(), text.size());
    held_ += text.size();
}

void ConsoleOutput::collect(std::span<char> block, bool wholeBlocks)
{
    flush();
    block_ = block;
    wholeBlocks_ = wholeBlocks;
}

void ConsoleOutput::flush()
{
    if (held_ != 0)
        write_out(block_.data(), held_);
    held_ = 0;
}

void ConsoleOutput::put_line(std::string_view prefix, LinePieces pieces)
{
    std::size_t length = prefix.size() + 1;
    for (std::string_view piece : pieces)
        length += piece.size();
    if (length <= block_.size() - held_) {
        // A line that fits, the common case: no check for each piece.
        char* to = std::copy(prefix.begin(), prefix.end(), block_.data() + held_);
        for (std::string_view piece : pieces)
            to = std::copy(piece.begin(), piece.end(), to);
        *to = '\n';
        held_ += length;
    } else {
        put(prefix);
        for (std::string_view piece : pieces)
            put(piece);
        put("\n");
    }
    if (!wholeBlocks_)
        flush();
}

void ConsoleOutput::put_bytes(std::string_view bytes)
{
    put(bytes);
    if (!wholeBlocks_)
        flush();
}
