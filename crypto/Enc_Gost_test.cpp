/*
 * Checks the GOST block cipher with fixed vectors, with a padded key, and by building the GOST R
 * 34.11-94 hash on top of EncodeBlock. GostHash feeds 32-byte blocks to Step, which derives four
 * keys from state and message, encrypts one quarter of the state under each and mixes the result
 * with Psi. Equality with Nettle's digest therefore covers many different keys and blocks.
 */
#include "crypto/Enc_Gost.h"

#include <gtest/gtest.h>
#include <nettle/gosthash94.h>

#include <array>

#include "crypto/CipherTestSupport.h"
#include "crypto/TestBytes.h"

namespace crypto {
namespace {

using test::Bytes;
using test::FromHex;
using test::ToHex;

std::string Encrypt(const Bytes& key, const std::string& blockHex) {
    TEnc_Gost c;
    return test::EncryptBlock(c, key, static_cast<int>(key.size()), blockHex);
}

Bytes Counting(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i);
    return b;
}

TEST(Gost, KnownAnswers) {
    EXPECT_EQ(Encrypt(Counting(32), "0001020304050607"), "D48F98745D38B9D2");
    EXPECT_EQ(Encrypt(Bytes(32, 0), "0000000000000000"), "C9FDC2A6E20B6112");
}

TEST(Gost, ShortKeyIsZeroPadded) {
    Bytes padded(32, 0);
    const Bytes key = test::Pattern(20, 4);
    std::copy(key.begin(), key.end(), padded.begin());
    EXPECT_EQ(Encrypt(key, "0102030405060708"), Encrypt(padded, "0102030405060708"));
}

// GOST R 34.11-94 over the block function, to compare with Nettle's gosthash94, which
// uses the same test parameter S-boxes. Blocks are 256-bit numbers in little-endian bytes.
using Block = std::array<uint8_t, 32>;

Block Xor(const Block& a, const Block& b) {
    Block r;
    for (int i = 0; i < 32; ++i)
        r[i] = a[i] ^ b[i];
    return r;
}

// A(y4|y3|y2|y1) = (y1 ^ y2)|y4|y3|y2, 64-bit parts, y1 lowest.
Block A(const Block& y) {
    Block r;
    // In little-endian order y1 is bytes 0 to 7, so moving each part down by 8 bytes drops y1 and
    // frees the top part for y1 ^ y2.
    for (int i = 0; i < 8; ++i) {
        r[i] = y[8 + i];
        r[8 + i] = y[16 + i];
        r[16 + i] = y[24 + i];
        r[24 + i] = y[i] ^ y[8 + i];
    }
    return r;
}

// P: byte i + 4k of the result is byte 8i + k of the input.
Block P(const Block& y) {
    Block r;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 8; ++k)
            r[i + 4 * k] = y[8 * i + k];
    return r;
}

// Psi over 16-bit words: shift down one word, the top word is w1^w2^w3^w4^w13^w16.
Block Psi(const Block& y) {
    Block r;
    // Bytes 2 to 31 move down to 0 to 29; the loop then fills both bytes of the top word. Offsets
    // 0, 2, 4, 6, 24 and 30 are words 1, 2, 3, 4, 13 and 16.
    std::copy(y.begin() + 2, y.end(), r.begin());
    for (int b = 0; b < 2; ++b)
        r[30 + b] = y[b] ^ y[2 + b] ^ y[4 + b] ^ y[6 + b] ^ y[24 + b] ^ y[30 + b];
    return r;
}

Block PsiTimes(Block y, int n) {
    while (n-- > 0)
        y = Psi(y);
    return y;
}

// Compression step of the hash: returns the new state from state h and message block m.
Block Step(const Block& h, const Block& m) {
    // C3 of the standard, written most significant byte first.
    const Bytes c3be = FromHex("FF00FFFF000000FFFF0000FF00FFFF0000FF00FF00FF00FFFF00FF00FF00FF00");
    Block c3;
    // Blocks keep their lowest byte first, so the constant is reversed.
    std::copy(c3be.rbegin(), c3be.rend(), c3.begin());
    Block u = h, v = m;
    Block s;
    for (int j = 0; j < 4; ++j) {
        // The first key comes from h and m directly. Only the third also takes a constant, as the
        // other constants of the standard are zero.
        if (j > 0) {
            u = A(u);
            if (j == 2)
                u = Xor(u, c3);
            v = A(A(v));
        }
        const Block key = P(Xor(u, v));
        TEnc_Gost cipher;
        cipher.Init(key.data(), 32);
        // EncodeBlock works in place, so quarter j of h is copied to s first and h stays intact
        // for the final mix.
        std::copy(h.begin() + 8 * j, h.begin() + 8 * j + 8, s.begin() + 8 * j);
        cipher.EncodeBlock(s.data() + 8 * j);
    }
    return PsiTimes(Xor(h, Psi(Xor(m, PsiTimes(s, 12)))), 61);
}

// Addition modulo 2^256: the carry out of the top byte is dropped. For example, 255 + 1 stores 0
// and carries 1.
Block Add(const Block& a, const Block& b) {
    Block r;
    unsigned carry = 0;
    for (int i = 0; i < 32; ++i) {
        carry += a[i] + b[i];
        r[i] = static_cast<uint8_t>(carry);
        carry >>= 8;
    }
    return r;
}

std::string GostHash(const Bytes& msg) {
    Block h{}, sum{}, length{};
    // A short last block is padded with zeros, and an empty message skips the loop, leaving only
    // the length and sum steps.
    for (size_t i = 0; i < msg.size(); i += 32) {
        Block m{};
        std::copy(msg.begin() + i, msg.begin() + std::min(i + 32, msg.size()), m.begin());
        h = Step(h, m);
        sum = Add(sum, m);
    }
    // The length counts the real message bits without padding: 50 bytes give 400, stored as 0x90,
    // 0x01.
    const uint64_t bits = msg.size() * 8;
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(bits >> (8 * i));
    // The length goes in before the sum; swapping the two would change the digest.
    h = Step(h, length);
    h = Step(h, sum);
    return ToHex(h.data(), h.size());
}

TEST(Gost, HashOverTheBlockFunctionMatchesNettleGosthash94) {
    // Lengths 31, 32 and 33 straddle the block boundary, and 0 covers the empty message.
    for (size_t len : {0, 3, 31, 32, 33, 50, 64, 100}) {
        const Bytes msg = len == 3 ? test::FromText("abc") : test::Pattern(len, static_cast<uint32_t>(len));
        uint8_t expected[GOSTHASH94_DIGEST_SIZE];
        gosthash94_ctx ctx;
        gosthash94_init(&ctx);
        gosthash94_update(&ctx, msg.size(), msg.data());
        gosthash94_digest(&ctx, sizeof expected, expected);
        EXPECT_EQ(GostHash(msg), ToHex(expected, sizeof expected)) << "length " << len;
    }
}

}  // namespace
}  // namespace crypto
