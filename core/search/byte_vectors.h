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

inline std::uint32_t lane_bits(Mask v);

inline bool any_set(Mask v)
{
#ifdef __SSE2__
    return lane_bits(v) != 0;
#else
    std::uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
#endif
}

// One bit per lane, lane 0 the lowest. SSE2 has an instruction for it;
// elsewhere the lanes' bits are summed in each half by a multiplication, no
// carries since every bit is another.
inline std::uint32_t lane_bits(Mask v)
{
#ifdef __SSE2__
    using Chars = char __attribute__((vector_size(Lanes)));
    return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(reinterpret_cast<Chars>(v)));
#else
    constexpr Mask weights = {1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128};
    v &= weights;
    std::uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    constexpr std::uint64_t sum = 0x0101010101010101;
    return static_cast<std::uint32_t>((halves[0] * sum) >> 56 | (halves[1] * sum) >> 56 << 8);
#endif
}

} // namespace byte_vectors

#endif

// 32 bytes at a time where the processor has AVX2, chosen when the program
// runs: one binary for every x86-64. The functions that use these carry
// QD_WIDE_TARGET; the others never see the wide types.
#if defined(QD_BYTE_VECTORS) && defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define QD_WIDE_VECTORS 1
#define QD_WIDE_TARGET __attribute__((target("avx2")))

namespace wide_vectors {

inline constexpr std::size_t Lanes = 32;
using Bytes = unsigned char __attribute__((vector_size(Lanes)));
using Mask = signed char __attribute__((vector_size(Lanes)));

QD_WIDE_TARGET inline Bytes load(const char* p)
{
    Bytes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

QD_WIDE_TARGET inline Bytes splat(char c) { return static_cast<unsigned char>(c) - Bytes{}; }

QD_WIDE_TARGET inline std::uint32_t lane_bits(Mask v)
{
    using Chars = char __attribute__((vector_size(Lanes)));
    return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb256(reinterpret_cast<Chars>(v)));
}

inline bool available() { return __builtin_cpu_supports("avx2"); }

} // namespace wide_vectors

#endif
