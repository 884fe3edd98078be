// Report lines reach standard output whole and in order through the block
// they wait in, whatever their length against the block's; with whole
// blocks nothing is written before the block is full, otherwise each line is
// handed on when it ends.
#include "report_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Standard output into a temporary file for the life of the object.
class CapturedStdout {
public:
    CapturedStdout()
    {
        std::fflush(stdout);
        saved_ = dup(fileno(stdout));
        file_ = std::tmpfile();
        dup2(fileno(file_), fileno(stdout));
    }
    ~CapturedStdout()
    {
        std::fflush(stdout);
        dup2(saved_, fileno(stdout));
        close(saved_);
        std::fclose(file_);
    }
    // What has reached standard output's descriptor (stdio's own buffer
    // handed on first).
    std::string written()
    {
        std::fflush(stdout);
        std::string text(static_cast<std::size_t>(lseek(fileno(file_), 0, SEEK_END)), '\0');
        if (pread(fileno(file_), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
            text = "(unreadable)";
        return text;
    }

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

struct Step {
    std::string written;   // after this line
    std::string expected;
};

TEST(ReportOutput, LinesWholeAndInOrderThroughTheBlock)
{
    constexpr std::size_t BlockSize = 16;
    const std::vector<std::vector<std::string>> lines = {
        {"short"},
        {"two ", "pieces"},
        {std::string(BlockSize - 1, 'a')},   // with its line end exactly a block
        {std::string(BlockSize, 'b')},       // one more than a block
        {"x", std::string(3 * BlockSize, 'c'), "y"},
        {},
        {"", "after an empty line", ""},
    };
    for (const std::string& prefix : {std::string(), std::string("P"), std::string(2 * BlockSize, 'p')}) {
        for (bool wholeBlocks : {false, true}) {
            const std::string what = "prefix of " + std::to_string(prefix.size()) +
                                     (wholeBlocks ? ", whole blocks" : ", line by line");
            static char block[BlockSize];
            std::vector<Step> steps;
            {
                CapturedStdout captured;
                ConsoleOutput out(prefix);
                out.collect(block, wholeBlocks);
                std::string all;
                for (const auto& line : lines) {
                    std::vector<std::string_view> pieces(line.begin(), line.end());
                    out.line(LinePieces(pieces));
                    all += prefix;
                    for (const std::string& piece : line)
                        all += piece;
                    all += '\n';
                    steps.push_back({captured.written(), all});
                }
                out.flush();
                steps.push_back({captured.written(), all});
            }
            ASSERT_EQ(steps.back().written, steps.back().expected) << what;
            for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
                const Step& step = steps[i];
                if (!wholeBlocks) {
                    EXPECT_EQ(step.written, step.expected) << what << ", line " << i;
                    continue;
                }
                // Written so far: what came before, less no more than a block.
                EXPECT_EQ(step.expected.compare(0, step.written.size(), step.written), 0) << what << ", line " << i;
                EXPECT_LE(step.expected.size() - step.written.size(), BlockSize) << what << ", line " << i;
            }
            // With whole blocks a first line shorter than the block waits.
            if (wholeBlocks && steps[0].expected.size() < BlockSize) {
                EXPECT_EQ(steps[0].written, "") << what;
            }
        }
    }
}

} // namespace
