/*
 * Checks Blowfish against fixed vectors, against Nettle for several key lengths, and in chaining
 * modes 0 and 1 against a chain worked out in the test itself. That last expectation is built from
 * EncodeBlock, so it leans on the block function which the first two tests pin down.
 */
#include "crypto/Enc_Blowfish.h"

#include <gtest/gtest.h>
#include <nettle/blowfish.h>

#include <cstring>

#include "crypto/CipherTestSupport.h"
#include "crypto/TestBytes.h"

namespace crypto {
namespace {

using test::FromHex;
using test::ToHex;

std::string Encrypt(const std::string& keyHex, const std::string& blockHex) {
    TEnc_Blowfish c;
    const auto key = FromHex(keyHex);
    return test::EncryptBlock(c, key, static_cast<int>(key.size()), blockHex);
}

TEST(Blowfish, KnownAnswers) {
    EXPECT_EQ(Encrypt("0000000000000000", "0000000000000000"), "4EF997456198DD78");
    EXPECT_EQ(Encrypt("FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF"), "51866FD5B85ECB8A");
    EXPECT_EQ(Encrypt("3000000000000000", "1000000000000001"), "7D856F9A613063F2");
    EXPECT_EQ(Encrypt("F0", "FEDCBA9876543210"), "F9AD597C49DB005E");
}

// Keys of any length from 0 to 56 bytes schedule as Nettle does (an empty key as one zero
// byte); longer keys are cut to 56 bytes.
TEST(Blowfish, KeyLengthsAndCut) {
    const auto key = test::Pattern(60, 9);
    for (int len : {0, 1, 5, 16, 20, 56, 60}) {
        // The reference key is prepared here, while the cipher gets the raw length and has to pad
        // or cut by itself: 0 becomes one zero byte, 60 becomes 56.
        const size_t used = len == 0 ? 1 : std::min(len, 56);
        const auto keyBytes = len == 0 ? test::Bytes{0} : test::Bytes(key.begin(), key.begin() + used);
        blowfish_ctx ctx;
        blowfish_set_key(&ctx, keyBytes.size(), keyBytes.data());
        uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        blowfish_encrypt(&ctx, 8, expected, expected);

        TEnc_Blowfish c;
        c.Init(key.data(), len);
        uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        c.EncodeBlock(block);
        EXPECT_EQ(ToHex(block, 8), ToHex(expected, 8)) << "key length " << len;
    }
}

// The chain loops of modes 0 and 1 against the chain written out block by block from the
// mode table, over runs longer than one decryption run, split across calls and in place.
TEST(Blowfish, ChainModesMatchTheBlockByBlockChain) {
    // 1605 bytes give 200 whole blocks and a tail of 5, so both the chain loop and the tail code
    // run.
    const auto plain = test::Pattern(8 * 200 + 5, 3);
    for (uint8_t mode : {cmDoubleCBC, cmCBC}) {
        TEnc_Blowfish c;
        c.InitKey("chain");
        c.SetMode(mode);
        test::Bytes expected = plain;
        uint8_t f[8];
        std::memcpy(f, c.InitVector(), 8);
        const size_t whole = plain.size() / 8 * 8;
        for (size_t i = 0; i < whole; i += 8) {
            for (int k = 0; k < 8; ++k)
                expected[i + k] ^= f[k];
            c.EncodeBlock(&expected[i]);
            // After each block the register becomes C in mode 1 and F ^ C in mode 0.
            for (int k = 0; k < 8; ++k)
                f[k] = mode == cmCBC ? expected[i + k] : uint8_t(f[k] ^ expected[i + k]);
        }
        uint8_t t[8];
        std::memcpy(t, f, 8);
        // The tail has no full block to encrypt, so the encrypted register serves as key stream
        // and its first 5 bytes are used.
        c.EncodeBlock(t);
        for (size_t i = whole; i < plain.size(); ++i)
            expected[i] ^= t[i - whole];

        test::Bytes coded(plain.size());
        // The cut falls after 70 whole blocks because a partial block uses up key stream as a tail
        // and may only come last.
        c.EncodeBuffer(plain.data(), coded.data(), 8 * 70);
        c.EncodeBuffer(plain.data() + 8 * 70, coded.data() + 8 * 70, plain.size() - 8 * 70);
        c.Done();
        EXPECT_EQ(ToHex(coded), ToHex(expected)) << "mode " << int(mode);

        // Decoding runs in place and is cut at block 130 instead of 70, which shows that the chain
        // does not depend on where calls are split.
        c.DecodeBuffer(coded.data(), coded.data(), 8 * 130);
        c.DecodeBuffer(coded.data() + 8 * 130, coded.data() + 8 * 130, plain.size() - 8 * 130);
        c.Done();
        EXPECT_EQ(ToHex(coded), ToHex(plain)) << "mode " << int(mode);
    }
}

}  // namespace
}  // namespace crypto
