// Input that arrives while it is read (a pipe from `tail -f`, a program that
// writes a log as the modem answers): each read hands on what has come so
// far instead of waiting for a whole block, so that a report is decoded as
// soon as its last line is there. Each system has its own source file.
#pragma once

#include "file_blocks.h"

#include <cstdio>
#include <memory>

class LiveInput {
public:
    // For a stream that is not a regular file; nothing was read through it
    // but what its buffer holds.
    explicit LiveInput(std::FILE* stream);
    ~LiveInput();
    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    // The views for the decode; nullptr where the stream is read as before
    // (a regular file, a system without this).
    FileBlocks* blocks();

    struct State;

private:
    std::unique_ptr<State> state_;
};
