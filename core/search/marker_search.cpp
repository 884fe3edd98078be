// A filter on the first, middle and last characters over 16 positions at a
// time where the target has vector registers, and a plain loop otherwise.
#include "marker_search.h"

#include "byte_vectors.h"

#include <cstring>

namespace {

bool matches_at(std::string_view text, std::size_t i, std::string_view needle)
{
    return std::memcmp(text.data() + i, needle.data(), needle.size()) == 0;
}

// Positions start .. end-1 (all with room for the needle), one at a time.
std::size_t find_plain(std::string_view text, std::string_view needle, std::size_t start, std::size_t end)
{
    const char first = needle.front();
    const char last = needle.back();
    const std::size_t lastAt = needle.size() - 1;
    for (std::size_t i = start; i < end; ++i)
        if (text[i] == first && text[i + lastAt] == last && matches_at(text, i, needle))
            return i;
    return text.npos;
}

} // namespace

#ifdef QD_BYTE_VECTORS

std::size_t find_needle(std::string_view text, std::string_view needle)
{
    if (needle.empty())
        return 0;
    if (text.size() < needle.size())
        return text.npos;
    const std::size_t positions = text.size() - needle.size() + 1;
    const std::size_t middleAt = needle.size() / 2;
    const std::size_t lastAt = needle.size() - 1;
    using namespace byte_vectors;
    const Bytes first = splat(needle.front());
    const Bytes middle = splat(needle[middleAt]);
    const Bytes last = splat(needle.back());
    const char* p = text.data();
    auto group = [&](const char* q) {
        return (load(q) == first) & (load(q + middleAt) == middle) & (load(q + lastAt) == last);
    };

    // Four groups of 16 positions per step keep the loop's overhead small.
    std::size_t i = 0;
    for (; i + 4 * Lanes <= positions; i += 4 * Lanes) {
        const char* q = p + i;
        if (!any_set(group(q) | group(q + Lanes) | group(q + 2 * Lanes) | group(q + 3 * Lanes)))
            continue;
        const std::size_t hit = find_plain(text, needle, i, i + 4 * Lanes);
        if (hit != text.npos)
            return hit;
    }
    return find_plain(text, needle, i, positions);
}

#else

std::size_t find_needle(std::string_view text, std::string_view needle)
{
    if (needle.empty())
        return 0;
    if (text.size() < needle.size())
        return text.npos;
    return find_plain(text, needle, 0, text.size() - needle.size() + 1);
}

#endif
