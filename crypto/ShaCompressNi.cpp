// SHA compression with the x86 SHA extensions. The round instructions serve SHA-0 and
// SHA-1 alike; only SHA-1's schedule has an instruction of its own (sha1msg2, which
// rotates), so SHA-0's schedule is computed with plain vector XORs.
#include "crypto/ShaCompress.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>

namespace crypto::detail {

bool ShaNiAvailable() {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    const bool ssse3 = ecx & (1u << 9), sse41 = ecx & (1u << 19);
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return ssse3 && sse41 && (ebx & (1u << 29));
}

namespace {

// Lanes hold four schedule words, the earliest in the highest lane.
template <bool Rotate>
__attribute__((target("sha,sse4.1"), always_inline)) inline __m128i NextWords(__m128i w16, __m128i w12,
                                                                              __m128i w8, __m128i w4) {
    __m128i x = _mm_xor_si128(_mm_sha1msg1_epu32(w16, w12), w8);
    if constexpr (Rotate)
        return _mm_sha1msg2_epu32(x, w4);
    // W[t] = x ^ W[t-3]; the last lane needs W[t] of the first one.
    x = _mm_xor_si128(x, _mm_slli_si128(w4, 4));
    return _mm_xor_si128(x, _mm_srli_si128(x, 12));
}

// One block: four rounds per step, twenty steps; the loops are unrolled so that the
// schedule and the state stay in registers. abcd holds A in its highest lane, e holds E.
template <bool Rotate>
__attribute__((target("sha,sse4.1"), always_inline)) inline void Block(__m128i& abcd, __m128i& e,
                                                                       const uint8_t* block) {
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    const __m128i eSaved = e;
    const __m128i abcdSaved = abcd;

    __m128i w[20];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i)
        w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), byteSwap);

    // Each step computes the words four steps ahead, so that the schedule runs beside the
    // rounds; sha1nexte adds the rotated A of the step before to the next words.
    __m128i ew = _mm_add_epi32(eSaved, w[0]);
    __m128i previous = abcd;
#define SCRIVORA_SHA_STEPS(first, func)                                       \
    _Pragma("GCC unroll 5") for (int i = first; i < first + 5; ++i) {         \
        previous = abcd;                                                      \
        abcd = _mm_sha1rnds4_epu32(abcd, ew, func);                           \
        if (i < 19)                                                           \
            ew = _mm_sha1nexte_epu32(previous, w[i + 1]);                     \
        if (i < 16)                                                           \
            w[i + 4] = NextWords<Rotate>(w[i], w[i + 1], w[i + 2], w[i + 3]); \
    }
    SCRIVORA_SHA_STEPS(0, 0)
    SCRIVORA_SHA_STEPS(5, 1)
    SCRIVORA_SHA_STEPS(10, 2)
    SCRIVORA_SHA_STEPS(15, 3)
#undef SCRIVORA_SHA_STEPS
    e = _mm_sha1nexte_epu32(previous, eSaved);
    abcd = _mm_add_epi32(abcd, abcdSaved);
}

template <bool Rotate>
__attribute__((target("sha,sse4.1"))) void Compress(uint32_t state[5], const uint8_t* blocks, size_t count) {
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    for (size_t i = 0; i < count; ++i)
        Block<Rotate>(abcd, e, blocks + 64 * i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(e, 3));
}

}  // namespace

void ShaCompressNi(uint32_t state[5], const uint8_t* blocks, size_t count, bool rotate) {
    if (rotate)
        Compress<true>(state, blocks, count);
    else
        Compress<false>(state, blocks, count);
}

}  // namespace crypto::detail

#else

namespace crypto::detail {

bool ShaNiAvailable() {
    return false;
}

void ShaCompressNi(uint32_t state[5], const uint8_t* blocks, size_t count, bool rotate) {
    ShaCompressPortable(state, blocks, count, rotate);
}

}  // namespace crypto::detail

#endif
