#pragma once

#include <cstdint>

#include "simd/vector_code.h"

// The vector steps of the index's walk, each a small function over 16 bytes (or four lanes of
// 32 bits) in two versions that give the same results: plain:: for any target, sse2:: where the
// target has SSE2. The names in lumrask::simd itself are the build's choice (see vector_code.h);
// the core tests run both versions side by side on random input, so that neither drifts.
namespace lumrask::simd {

namespace plain {

// Which of the 16 bytes at p lie in [kLow, kHigh], a bit each.
template <unsigned char kLow, unsigned char kHigh>
inline uint32_t bytesWithin16(const unsigned char* p) {
    uint32_t within = 0;
    for (int i = 0; i < 16; ++i) within |= uint32_t{p[i] >= kLow && p[i] <= kHigh} << i;
    return within;
}

// The 16 bytes at p as eight big-endian 16-bit values: each pair's bytes swapped.
inline void storePairs16(const unsigned char* p, uint16_t* out) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint16_t>(p[2 * i] << 8 | p[2 * i + 1]);
}

// The 16 bytes at p as sixteen 16-bit values, each byte the high one.
inline void storeHigh16(const unsigned char* p, uint16_t* out) {
    for (int i = 0; i < 16; ++i) out[i] = static_cast<uint16_t>(p[i] << 8);
}

// Which of the four lanes at p (16-byte aligned) equal value, a bit each.
inline uint32_t lanesEqual4(const uint32_t* p, uint32_t value) {
    uint32_t equal = 0;
    for (int i = 0; i < 4; ++i) equal |= uint32_t{p[i] == value} << i;
    return equal;
}

// Whether the 16 bytes at p are all ASCII (below 0x80).
inline bool ascii16(const unsigned char* p) {
    unsigned char any = 0;
    for (int i = 0; i < 16; ++i) any |= p[i];
    return any < 0x80;
}

// The 16 bytes at p as sixteen 16-bit values, each byte the low one.
inline void storeLow16(const unsigned char* p, uint16_t* out) {
    for (int i = 0; i < 16; ++i) out[i] = p[i];
}

}  // namespace plain

#if LUMRASK_SSE2
namespace sse2 {

template <unsigned char kLow, unsigned char kHigh>
inline uint32_t bytesWithin16(const unsigned char* p) {
    // Two signed comparisons: the bytes above kLow - 1 and below kHigh + 1, both of which are
    // negative as signed bytes.
    static_assert(kLow > 0x80 && kLow <= kHigh && kHigh < 0xFF);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(kLow - 1))),
                      _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(kHigh + 1))))));
}

inline void storePairs16(const unsigned char* p, uint16_t* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)));
}

inline void storeHigh16(const unsigned char* p, uint16_t* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(_mm_setzero_si128(), v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                     _mm_unpackhi_epi8(_mm_setzero_si128(), v));
}

inline uint32_t lanesEqual4(const uint32_t* p, uint32_t value) {
    const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<uint32_t>(_mm_movemask_ps(
        _mm_castsi128_ps(_mm_cmpeq_epi32(lanes, _mm_set1_epi32(static_cast<int>(value))))));
}

inline bool ascii16(const unsigned char* p) {
    return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0;
}

inline void storeLow16(const unsigned char* p, uint16_t* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                     _mm_unpackhi_epi8(v, _mm_setzero_si128()));
}

}  // namespace sse2
using sse2::ascii16;
using sse2::bytesWithin16;
using sse2::lanesEqual4;
using sse2::storeHigh16;
using sse2::storeLow16;
using sse2::storePairs16;
#else
using plain::ascii16;
using plain::bytesWithin16;
using plain::lanesEqual4;
using plain::storeHigh16;
using plain::storeLow16;
using plain::storePairs16;
#endif

}  // namespace lumrask::simd
