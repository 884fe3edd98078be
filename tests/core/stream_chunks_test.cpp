/*
 * Checks how a stream is cut into chunks, and that reading ahead in blocks finds the same marker
 * chunks as reading line by line. Each text goes through a temporary file. The line reads' cut is
 * compared with a written-out list; line reads then serve as the reference for block reads, which
 * must give equal chunks in the same order.
 */
#include "marker_chunks.h"
#include "stream_chunks.h"
#include "temp_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// All chunks, read one fgets at a time.
std::vector<std::string> line_chunks(const std::string& text)
{
    TempFile file(text);
    StreamChunks chunks(file.stream(), false);
    std::vector<std::string> out;
    char chunk[ChunkSize];
    // The same array is filled on each turn, so a chunk is copied out before the next call.
    while (chunks.next(chunk))
        out.emplace_back(chunk);
    return out;
}

std::vector<std::string> needle_chunks(const std::string& text, bool readAhead, std::size_t blockSize)
{
    TempFile file(text);
    return marker_chunks(file.stream(), readAhead, blockSize);
}

TEST(StreamChunks, CutLikeFgetsInto512Bytes)
{
    const std::string longLine(1200, 'a');
    const std::vector<std::string> chunks = line_chunks("ab\n\n" + longLine + "\nend");
    // 1200 = 511 + 511 + 178: the closing zero takes one byte of the 512, and the newline goes
    // with the last piece.
    const std::vector<std::string> expected = {"ab\n", "\n", std::string(511, 'a'), std::string(511, 'a'),
                                               std::string(178, 'a') + "\n", "end"};
    EXPECT_EQ(chunks, expected);
}

TEST(StreamChunks, BlockReadsFindEveryChunkThatLineReadsFind)
{
    // Markers placed so that they straddle block and chunk boundaries at
    // every offset, in short lines and inside lines longer than a chunk.
    for (std::size_t blockSize : {1024u, 1500u}) {
        // Each step moves everything after the filler 7 bytes further against the block edges.
        for (std::size_t filler = 0; filler < 1100; filler += 7) {
            for (std::size_t lineLength : {60u, 700u}) {
                std::string text(filler, 'x');
                text += '\n';
                for (int i = 0; i < 6; ++i) {
                    // D is the marker's first letter, so odd rounds fill this line with false
                    // starts.
                    text += std::string(lineLength, i % 2 ? 'D' : 'y') + "\n";
                    text += "DIAG <2A4D3263 " + std::to_string(i) + "=1>\n";
                    // The run of z grows by 197 a round: from i = 3 (591 bytes) the marker lies
                    // beyond the first 511-byte chunk.
                    text += std::string(static_cast<std::size_t>(i) * 197, 'z') + "DIAG<2A4D3263 in the middle\n";
                    text += std::string(511, 'z') + "DIAG <2A4D3263 starts the second chunk\n";
                }
                EXPECT_EQ(needle_chunks(text, true, blockSize), needle_chunks(text, false, blockSize))
                    << "block " << blockSize << ", filler " << filler << ", lines of " << lineLength;
            }
        }
    }
}

TEST(StreamChunks, BlockReadsAtTheEdgesOfTheInput)
{
    // Sizes that are whole multiples of the block, a marker in the last
    // bytes, a single byte; block reads must find what line reads find.
    const std::string marker = "DIAG <2A4D3263 0=10";
    for (std::size_t blockSize : {1024u, 1500u}) {
        // The marker has 19 bytes. With blocks of 1024, the fourth input is 1004 + 1 + 19 = 1024
        // bytes, so the marker ends exactly with the block and no newline follows.
        const std::string inputs[] = {
            "D",
            "\n",
            marker,
            std::string(blockSize - marker.size() - 1, 'y') + "\n" + marker,
            std::string(2 * blockSize - marker.size() - 1, 'D') + "\n" + marker,
            std::string(2 * blockSize - marker.size(), 'y') + marker,
            std::string(3 * blockSize, 'D'),
        };
        for (const std::string& input : inputs)
            EXPECT_EQ(needle_chunks(input, true, blockSize), needle_chunks(input, false, blockSize))
                << "block " << blockSize << ", " << input.size() << " bytes";
    }
}

TEST(StreamChunks, SkippingToTheEndLeavesNothing)
{
    EXPECT_TRUE(needle_chunks(std::string(100000, 'q'), true, 1 << 16).empty());
    EXPECT_TRUE(needle_chunks("", true, 1 << 16).empty());
}

} // namespace
