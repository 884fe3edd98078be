// 16 bytes at a time with the compiler's vector types, for the loops that go
// over whole logs. QD_BYTE_VECTORS is defined only where the target has
// 16-byte vector registers; elsewhere vectors would only be emulated and the
// callers keep a plain loop.
#pragma once

#if defined(__GNUC__) && (defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__))
#define QD_BYTE_VECTORS 1

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace byte_vectors {

inline constexpr std::size_t Lanes = 16;
using Bytes = unsigned char __attribute__((vector_size(Lanes)));
// Lane comparisons give all bits set where the lanes are equal.
using Mask = signed char __attribute__((vector_size(Lanes)));

inline Bytes load(const char* p)
{
    Bytes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline Bytes splat(char c) { return static_cast<unsigned char>(c) - Bytes{}; }

inline bool any_set(Mask v)
{
    std::uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

} // namespace byte_vectors

#endif
