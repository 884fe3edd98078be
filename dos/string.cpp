// The string and memory functions the core and the console program call, and
// those the compiler itself emits calls to (memcpy, memset).
#include <cstddef>

extern "C" {

void* memcpy(void* __restrict to, const void* __restrict from, std::size_t n) noexcept
{
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    // Bytes go in ascending order, so overlapping blocks need memmove instead.
    while (n--)
        *d++ = *s++;
    return to;
}

void* memmove(void* to, const void* from, std::size_t n) noexcept
{
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    // The direction keeps overlapping source bytes from being overwritten before they are copied:
    // a lower destination is filled from the front, any other from the back.
    if (d < s) {
        while (n--)
            *d++ = *s++;
    } else {
        // The test has already lowered n, so with n = 3 the body copies indexes 2, 1, 0.
        while (n--)
            d[n] = s[n];
    }
    return to;
}

void* memset(void* to, int c, std::size_t n) noexcept
{
    auto* d = static_cast<unsigned char*>(to);
    while (n--)
        *d++ = static_cast<unsigned char>(c);
    return to;
}

int memcmp(const void* a, const void* b, std::size_t n) noexcept
{
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    // Bytes compare as unsigned, so 0x80 ranks above 0x7F; n = 0 counts as equal.
    for (; n; --n, ++p, ++q)
        if (*p != *q)
            return *p < *q ? -1 : 1;
    return 0;
}

void* memchr(const void* s, int c, std::size_t n) noexcept
{
    const auto* p = static_cast<const unsigned char*>(s);
    for (; n; --n, ++p)
        if (*p == static_cast<unsigned char>(c))
            return const_cast<unsigned char*>(p);
    return nullptr;
}

std::size_t strlen(const char* s) noexcept
{
    const char* p = s;
    while (*p)
        ++p;
    return static_cast<std::size_t>(p - s);
}

char* strchr(const char* s, int c) noexcept
{
    for (;; ++s) {
        // Tested before the end check, so searching for 0 returns the terminator's position.
        if (*s == static_cast<char>(c))
            return const_cast<char*>(s);
        if (!*s)
            return nullptr;
    }
}

int strncmp(const char* a, const char* b, std::size_t n) noexcept
{
    for (; n; --n, ++a, ++b) {
        const auto x = static_cast<unsigned char>(*a);
        const auto y = static_cast<unsigned char>(*b);
        if (x != y)
            return x < y ? -1 : 1;
        // Both strings ended together; going on would read past their terminators.
        if (!x)
            break;
    }
    return 0;
}

char* strpbrk(const char* s, const char* accept) noexcept
{
    // The loop stops at the terminator, so strchr is never asked for 0, which it would find in any
    // accept string.
    for (; *s; ++s)
        if (strchr(accept, *s))
            return const_cast<char*>(s);
    return nullptr;
}

char* strstr(const char* haystack, const char* needle) noexcept
{
    const std::size_t n = strlen(needle);
    // strncmp stops at the first difference, so a needle longer than the remaining text does not
    // read past its terminator.
    for (; *haystack; ++haystack)
        if (strncmp(haystack, needle, n) == 0)
            return const_cast<char*>(haystack);
    // An empty needle matches at once in the loop, except in an empty haystack, which is handled
    // here.
    return n == 0 ? const_cast<char*>(haystack) : nullptr;
}

} // extern "C"
