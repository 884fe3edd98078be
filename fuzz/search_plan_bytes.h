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

// An input as the plan of its first bytes, the text after them, and a
// regular file in memory that holds the text, closed with the input.
struct SearchInput {
    SearchInput(const SearchPlan& p, std::string_view t) : plan(p), text(t), fd(memfd_create("qd-search-fuzz", 0))
    {
        if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::abort();
    }
    ~SearchInput() { close(fd); }
    SearchInput(const SearchInput&) = delete;
    SearchInput& operator=(const SearchInput&) = delete;

    off_t size() const { return static_cast<off_t>(text.size()); }

    SearchPlan plan;
    std::string_view text;
    int fd;
};

// The input after planBytes of plan (at least the plan's four); none for an
// input without a text.
inline std::optional<SearchInput> search_input(const std::uint8_t* data, std::size_t size, std::size_t planBytes)
{
    if (size <= planBytes)
        return std::nullopt;
    return std::optional<SearchInput>(std::in_place, search_plan_of(data),
                                      std::string_view(reinterpret_cast<const char*>(data) + planBytes,
                                                       size - planBytes));
}
