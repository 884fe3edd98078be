// The console program's output: every line to standard output, through a
// block that collects lines where the build gives one.
#pragma once

#include "line_output.h"

#include <span>
#include <string_view>

class ConsoleOutput final : public LineOutput {
public:
    // What waits in the block goes out by flush, which the program calls
    // at its end.
    explicit ConsoleOutput(std::string_view prefix = {}) : LineOutput(prefix) {}

    // From now on lines wait in block: until it is full when wholeBlocks (the
    // program never waits between lines), else until their line ends.
    // Without a block, every piece goes to standard output as it comes.
    void collect(std::span<char> block, bool wholeBlocks);
    // Lines go out as they end: the input may wait between them.
    bool live() const { return !wholeBlocks_; }

    // Hands the lines that wait to standard output: before anything else
    // writes there, and at the end of the run.
    void flush();

private:
    // The first write that fails ends the run with status 1.
    void put_line(std::string_view prefix, LinePieces pieces) override;
    void put_bytes(std::string_view bytes) override;
    void put(std::string_view text);
    void write_out(const char* data, std::size_t size);

    std::span<char> block_;
    std::size_t held_ = 0;   // bytes of block_ waiting
    bool wholeBlocks_ = false;
};
