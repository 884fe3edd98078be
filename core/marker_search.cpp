// A filter on the first, middle and last characters over 16 positions at a
// time, with the
// compiler's vector types where the target has 16-byte vector registers, and
// a plain loop otherwise (where vectors would only be emulated).
#include "marker_search.h"

#include <cstdint>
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

#if defined(__GNUC__) && (defined(__SSE2__) || defined(__ARM_NEON))

namespace {

constexpr std::size_t Lanes = 16;
using Bytes = unsigned char __attribute__((vector_size(Lanes)));
// Lane comparisons give all bits set where the lanes are equal.
using Mask = signed char __attribute__((vector_size(Lanes)));

Bytes load(const char* p)
{
    Bytes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool any_set(Mask v)
{
    std::uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

} // namespace

std::size_t find_needle(std::string_view text, std::string_view needle)
{
    if (needle.empty())
        return 0;
    if (text.size() < needle.size())
        return text.npos;
    const std::size_t positions = text.size() - needle.size() + 1;
    const std::size_t middleAt = needle.size() / 2;
    const std::size_t lastAt = needle.size() - 1;
    const Bytes first = static_cast<unsigned char>(needle.front()) - Bytes{};
    const Bytes middle = static_cast<unsigned char>(needle[middleAt]) - Bytes{};
    const Bytes last = static_cast<unsigned char>(needle.back()) - Bytes{};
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
