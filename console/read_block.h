// The storage that the default reading's block reads fill, sized for the
// build: 64 KiB where memory is plentiful, a few KB in a 64 KB segment. The
// program runs one decode, so one block serves it.
#pragma once

#include <span>

std::span<char> read_block();
