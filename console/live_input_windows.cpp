// Live input on Windows: a pipe is read as before, in blocks.
#include "live_input.h"

struct LiveInput::State {};

LiveInput::LiveInput(std::FILE*) {}
LiveInput::~LiveInput() = default;
FileBlocks* LiveInput::blocks() { return nullptr; }
