/*
 * Checks SHA-0 against known digests and its two compression paths against each other. As Nettle
 * is used here for SHA-1 only, a subclass switches the rotation on, which lets the shared framing
 * and rounds be compared with Nettle over many lengths and piece sizes.
 */
#include "crypto/Hash_SHA.h"

#include <gtest/gtest.h>
#include <nettle/sha1.h>

#include "crypto/ShaCompress.h"
#include "crypto/TestBytes.h"

namespace crypto {
namespace {

using test::Bytes;

// The same code with the FIPS 180-1 rotation switched on.
class Sha1ByFlag : public THash_SHA {
  public:
    // The flag is protected and read at each compression, so setting it once in the constructor is
    // enough.
    Sha1ByFlag() { rotate_ = true; }
};

std::string Digest16(THash& h, const Bytes& data, size_t piece = 0) {
    h.Init();
    if (piece == 0) {
        h.Update(data.data(), data.size());
    } else {
        for (size_t i = 0; i < data.size(); i += piece)
            h.Update(data.data() + i, std::min(piece, data.size() - i));
    }
    h.Final();
    return h.DigestText(16);
}

TEST(SHA0, KnownAnswers) {
    THash_SHA h;
    EXPECT_EQ(Digest16(h, test::FromText("abc")), "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880");
    // This text has 56 bytes, the shortest tail whose padding needs a second block.
    EXPECT_EQ(Digest16(h, test::FromText("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "D2516EE1ACFA5BAF33DFC1C471E438449EF134C8");
    // 4099 is 64 blocks plus 3 bytes, so the fill level of the buffer shifts from call to call.
    EXPECT_EQ(Digest16(h, Bytes(1000000, 'a'), 4099), "3232AFFA48628A26653B5AAA44541FD90D690603");
    EXPECT_EQ(h.DigestSize(), 20u);
}

TEST(SHA0, IsNotSha1) {
    THash_SHA h;
    // The hex value is the SHA-1 digest of the same text.
    EXPECT_NE(Digest16(h, test::FromText("abc")), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

// Lengths around the padding boundaries (55, 56, 63, 64 ...) and split updates.
TEST(SHA0, RotationFlagGivesNettleSha1) {
    for (size_t len : {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 4097}) {
        const Bytes data = test::Pattern(len, static_cast<uint32_t>(len));
        uint8_t expected[SHA1_DIGEST_SIZE];
        sha1_ctx ctx;
        sha1_init(&ctx);
        sha1_update(&ctx, data.size(), data.data());
        sha1_digest(&ctx, sizeof expected, expected);
        Sha1ByFlag h;
        // 0 feeds the data in one call, 1 fills the buffer byte by byte, 7 crosses block borders,
        // and 64 meets an empty buffer each time.
        for (size_t piece : {0, 1, 7, 64})
            EXPECT_EQ(Digest16(h, data, piece), test::ToHex(expected, sizeof expected))
                << "length " << len << " piece " << piece;
    }
}

// The vector path (when the processor has it) and the portable path agree on both
// schedules, block by block and over runs of blocks.
TEST(SHA0, CompressionPathsAgree) {
    if (!detail::ShaNiAvailable())
        GTEST_SKIP() << "no SHA extensions on this processor";
    const Bytes blocks = test::Pattern(64 * 50, 5);
    for (bool rotate : {false, true}) {
        // Three equal start states: a takes the portable path block by block, b the vector path
        // block by block, and c the vector path in one run. Comparing c as well shows that state
        // is carried correctly between blocks inside a single call.
        uint32_t a[5] = {1, 2, 3, 4, 5}, b[5] = {1, 2, 3, 4, 5}, c[5] = {1, 2, 3, 4, 5};
        for (size_t i = 0; i < 50; ++i) {
            detail::ShaCompressPortable(a, blocks.data() + 64 * i, 1, rotate);
            detail::ShaCompressNi(b, blocks.data() + 64 * i, 1, rotate);
        }
        detail::ShaCompressNi(c, blocks.data(), 50, rotate);
        const std::vector<uint32_t> va(a, a + 5), vb(b, b + 5), vc(c, c + 5);
        EXPECT_EQ(va, vb) << "rotate " << rotate;
        EXPECT_EQ(va, vc) << "rotate " << rotate;
    }
}

}  // namespace
}  // namespace crypto
