// What the search's fuzz targets make of an input: a search plan from its
// first bytes (threads, range and block sizes small enough that their ends
// fall inside small inputs), its text, and a file that holds it.
#pragma once

#include "parallel_search_posix.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

inline SearchPlan search_plan_of(const std::uint8_t* data)
{
    SearchPlan plan;
    plan.threads = 1 + data[0] % 4;
    plan.rangeSize = 1 + (data[1] * 256 + data[2]) % 1024;
    plan.blockSize = 1 + data[3] % static_cast<std::size_t>(plan.rangeSize);
    return plan;
}

struct SearchInput {
    SearchPlan plan;
    std::string_view text;
};

// An input as the plan of its first bytes and the text after planBytes of
// them (at least the plan's four); none for an input without a text.
inline std::optional<SearchInput> search_input(const std::uint8_t* data, std::size_t size, std::size_t planBytes)
{
    if (size <= planBytes)
        return std::nullopt;
    return SearchInput{search_plan_of(data), {reinterpret_cast<const char*>(data) + planBytes, size - planBytes}};
}

// A regular file in memory that holds text, at its start.
inline int memory_file_of(std::string_view text)
{
    const int fd = memfd_create("qd-search-fuzz", 0);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::abort();
    return fd;
}
