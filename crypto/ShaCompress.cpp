/*
 * Compresses 64-byte blocks into five state words in plain C++. ShaCompressPortable picks the
 * schedule once per block, and the template then runs 80 rounds in four groups of 20, each with
 * its own function and constant. The result is added to the old state, which chains one block to
 * the next.
 */
#include "crypto/ShaCompress.h"

#include "crypto/ByteOrder.h"

namespace crypto::detail {

namespace {

// Takes the bit of c where b is 1 and the bit of d where b is 0.
inline uint32_t Choose(uint32_t b, uint32_t c, uint32_t d) {
    return d ^ (b & (c ^ d));
}
inline uint32_t Parity(uint32_t b, uint32_t c, uint32_t d) {
    return b ^ c ^ d;
}
// A result bit is 1 when at least two of the three inputs have it set.
inline uint32_t Majority(uint32_t b, uint32_t c, uint32_t d) {
    return (b & c) | (d & (b | c));
}

// The schedule lives in a ring of 16 words; five rounds per pass rename the variables
// instead of moving them.
template <bool Rotate>
void Compress(uint32_t state[5], const uint8_t* block) {
    uint32_t w[16];
    for (int t = 0; t < 16; ++t)
        w[t] = LoadBE32(block + 4 * t);
    // From t = 16 on, each call overwrites the word of 16 rounds before, so t must rise by one
    // with a single call per round. For t = 16 it combines w[13], w[8], w[2] and w[0], then stores
    // into w[0].
    auto word = [&](int t) -> uint32_t {
        if (t < 16)
            return w[t];
        const uint32_t x = w[(t - 3) & 15] ^ w[(t - 8) & 15] ^ w[(t - 14) & 15] ^ w[t & 15];
        return w[t & 15] = Rotate ? Rol32(x, 1) : x;
    };
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
#define SCRIVORA_SHA_ROUND(a, b, c, d, e, f, k, t) \
    e += Rol32(a, 5) + f(b, c, d) + k + word(t);   \
    b = Rol32(b, 30);
// After five rounds each variable is back in its first role, so the same body can repeat.
#define SCRIVORA_SHA_ROUNDS(first, f, k)               \
    for (int t = first; t < first + 20; t += 5) {      \
        SCRIVORA_SHA_ROUND(a, b, c, d, e, f, k, t)     \
        SCRIVORA_SHA_ROUND(e, a, b, c, d, f, k, t + 1) \
        SCRIVORA_SHA_ROUND(d, e, a, b, c, f, k, t + 2) \
        SCRIVORA_SHA_ROUND(c, d, e, a, b, f, k, t + 3) \
        SCRIVORA_SHA_ROUND(b, c, d, e, a, f, k, t + 4) \
    }
    SCRIVORA_SHA_ROUNDS(0, Choose, 0x5A827999u)
    SCRIVORA_SHA_ROUNDS(20, Parity, 0x6ED9EBA1u)
    SCRIVORA_SHA_ROUNDS(40, Majority, 0x8F1BBCDCu)
    SCRIVORA_SHA_ROUNDS(60, Parity, 0xCA62C1D6u)
#undef SCRIVORA_SHA_ROUNDS
#undef SCRIVORA_SHA_ROUND
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

void ShaCompressPortable(uint32_t state[5], const uint8_t* blocks, size_t count, bool rotate) {
    for (size_t i = 0; i < count; ++i) {
        if (rotate)
            Compress<true>(state, blocks + 64 * i);
        else
            Compress<false>(state, blocks + 64 * i);
    }
}

}  // namespace crypto::detail
