#include "crypto/ShaCompress.h"

#include "crypto/ByteOrder.h"

namespace crypto::detail {

void ShaCompressPortable(uint32_t state[5], const uint8_t* block, bool rotate) {
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = LoadBE32(block + 4 * t);
    for (int t = 16; t < 80; ++t) {
        const uint32_t x = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];
        w[t] = rotate ? Rol32(x, 1) : x;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = d ^ (b & (c ^ d));
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & c) | (d & (b | c));
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const uint32_t next = Rol32(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = Rol32(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace crypto::detail
