// The chunks that hold "DIAG", read from a stream as the default reading
// reads until its first marker: skipping ahead, then one chunk. Block reads
// may skip other chunks, never these; the tests and the fuzz target compare
// the two ways of reading with it.
#pragma once

#include "stream_chunks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

inline std::vector<std::string> marker_chunks(std::FILE* stream, bool readAhead, std::size_t blockSize)
{
    std::vector<char> block(std::size_t{1} << 16);
    StreamChunks chunks(stream, readAhead, block, blockSize);
    std::vector<std::string> out;
    char chunk[ChunkSize];
    for (;;) {
        chunks.skip_until("DIAG");
        if (!chunks.next(chunk))
            break;
        if (std::strstr(chunk, "DIAG"))
            out.emplace_back(chunk);
    }
    return out;
}
