/*
 * Checks Twofish with a fixed vector for each of the three key sizes, then compares keys of other
 * lengths with explicitly padded ones. The comparisons encrypt a zero block under both keys and
 * expect equal output.
 */
#include "crypto/Enc_Twofish.h"

#include <gtest/gtest.h>

#include "crypto/CipherTestSupport.h"
#include "crypto/TestBytes.h"

namespace crypto {
namespace {

using test::FromHex;

// A negative length means the whole key; another value reaches Init as given, so a test can pass
// fewer bytes than the buffer holds.
std::string Encrypt(const test::Bytes& key, const std::string& blockHex, int length = -1) {
    TEnc_Twofish c;
    return test::EncryptBlock(c, key, length < 0 ? static_cast<int>(key.size()) : length, blockHex);
}

const std::string kZero16 = "00000000000000000000000000000000";

TEST(Twofish, KnownAnswers) {
    EXPECT_EQ(Encrypt(test::Bytes(16, 0), kZero16), "9F589F5CF6122C32B6BFEC2F2AE8C35A");
    EXPECT_EQ(Encrypt(FromHex("0123456789ABCDEFFEDCBA98765432100011223344556677"), kZero16),
              "CFD1D2E5A9BE9CDF501F13B892BD2248");
    EXPECT_EQ(Encrypt(FromHex("0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF"), kZero16),
              "37527BE0052334B89F0CFCCAE87CFA20");
}

// A key of another length is zero-padded to the next of 16, 24 or 32 bytes.
TEST(Twofish, ShortKeysArePadded) {
    const auto key = test::Pattern(40, 5);
    struct Case {
        int length;
        size_t padded;
    };
    // Lengths 0, 15, 17 and 25 sit at or near the edges of the size steps, and 40 is cut to the
    // first 32 bytes.
    for (const Case c : {Case{0, 16}, Case{1, 16}, Case{15, 16}, Case{17, 24}, Case{20, 24}, Case{25, 32},
                         Case{32, 32}, Case{40, 32}}) {
        test::Bytes padded(c.padded, 0);
        std::copy_n(key.begin(), std::min<size_t>(c.length, c.padded), padded.begin());
        EXPECT_EQ(Encrypt(key, kZero16, c.length), Encrypt(padded, kZero16)) << "key length " << c.length;
    }
    // 20 bytes are scheduled as a 192-bit key, not as a 256-bit one.
    test::Bytes as32(32, 0);
    std::copy_n(key.begin(), 20, as32.begin());
    test::Bytes as24(as32.begin(), as32.begin() + 24);
    // Both keys hold the same 20 bytes followed by zeros, so only the scheduled size can make the
    // results differ.
    EXPECT_NE(Encrypt(as24, kZero16), Encrypt(as32, kZero16));
}

}  // namespace
}  // namespace crypto
