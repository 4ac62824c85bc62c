#include "crypto/Enc_Blowfish.h"

#include <gtest/gtest.h>
#include <nettle/blowfish.h>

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

}  // namespace
}  // namespace crypto
