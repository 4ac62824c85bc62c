/*
 * Checks MD4 and RIPEMD-160 at two levels. Whole digests are compared with published vectors and
 * with Nettle, using one call or small pieces, which exercises the shared buffering and padding. A
 * separate test calls Transform alone and compares the internal state words with those in Nettle's
 * contexts.
 */
#include "crypto/Hash_MD.h"

#include <gtest/gtest.h>
#include <nettle/md4.h>
#include <nettle/ripemd160.h>

#include "crypto/Hash_RipeMD.h"
#include "crypto/TestBytes.h"

namespace crypto {
namespace {

using test::Bytes;

// A piece of 0 means a single Update; otherwise the text is fed in chunks of that size. Init comes
// first, so one object can serve many messages in turn.
std::string Hex(THash& h, const std::string& text, size_t piece = 0) {
    h.Init();
    if (piece == 0) {
        h.Update(text.data(), text.size());
    } else {
        for (size_t i = 0; i < text.size(); i += piece)
            h.Update(text.data() + i, std::min(piece, text.size() - i));
    }
    h.Final();
    return h.DigestText(16);
}

struct Vector {
    std::string text;
    const char* md4;
    const char* ripemd160;
};

const std::string kDigits80 =
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890";

// RFC 1320 and the RIPEMD-160 reference vectors.
const Vector kVectors[] = {
    {"", "31D6CFE0D16AE931B73C59D7E0C089C0", "9C1185A5C5E9FC54612808977EE8F548B2258D31"},
    {"a", "BDE52CB31DE33E46245E05FBDBD6FB24", "0BDC9D2D256B3EE9DAAE347BE6F4DC835A467FFE"},
    {"abc", "A448017AAF21D8525FC10AE87AA6729D", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
    {"message digest", "D9130A8164549FE818874806E1C7014B", "5D0689EF49D2FAE572B881B123A85FFA21595F36"},
    {"abcdefghijklmnopqrstuvwxyz", "D79E1C308AA5BBCDEEA8ED63DF412DA9",
     "F71C27109C692C1B56BBDCEB5B9D2865B3708DBC"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043F8582F241DB351CE627E153E7F0E4",
     "B0E20B6E3116640286ED3A87A5713079B21F5189"},
    {kDigits80, "E33B4DDC9C38F2199C3E7B164FCC0536", "9B752E45573D4B39F4DBD3323CAB82BF63326BFB"},
};

TEST(MD4, ReferenceVectors) {
    THash_MD4 h;
    for (const auto& v : kVectors) {
        EXPECT_EQ(Hex(h, v.text), v.md4) << v.text;
        // Since 64 is not a multiple of 3, pieces straddle the block border: in the 80-digit text,
        // 21 pieces fill 63 bytes, and the next one completes the block and leaves two bytes over.
        EXPECT_EQ(Hex(h, v.text, 3), v.md4) << v.text;
    }
    EXPECT_EQ(h.DigestSize(), 16u);
}

TEST(RipeMD160, ReferenceVectors) {
    THash_RipeMD160 h;
    for (const auto& v : kVectors) {
        EXPECT_EQ(Hex(h, v.text), v.ripemd160) << v.text;
        EXPECT_EQ(Hex(h, v.text, 5), v.ripemd160) << v.text;
    }
    // Each call brings 15 whole blocks and 40 more bytes, so the calls mix topping up the buffer,
    // direct compression and a new tail.
    EXPECT_EQ(Hex(h, std::string(1000000, 'a'), 1000), "52783243C1697BDBE16D37F97F68F08325DC1528");
    EXPECT_EQ(h.DigestSize(), 20u);
}

// Around the padding boundaries the framing matches Nettle's own digests.
TEST(MD4Family, FramingMatchesNettle) {
    // A message of 55 bytes plus the 0x80 byte and the 8-byte length fills exactly 64, while 56
    // spills into a second block. 119 and 120 repeat this one block later.
    for (size_t len : {55, 56, 57, 63, 64, 65, 119, 120, 121, 200}) {
        const Bytes data = test::Pattern(len, static_cast<uint32_t>(len));
        const std::string text(data.begin(), data.end());
        uint8_t md4[MD4_DIGEST_SIZE], rmd[RIPEMD160_DIGEST_SIZE];
        md4_ctx m;
        md4_init(&m);
        md4_update(&m, len, data.data());
        md4_digest(&m, sizeof md4, md4);
        ripemd160_ctx r;
        ripemd160_init(&r);
        ripemd160_update(&r, len, data.data());
        ripemd160_digest(&r, sizeof rmd, rmd);
        THash_MD4 h4;
        THash_RipeMD160 h160;
        EXPECT_EQ(Hex(h4, text), test::ToHex(md4, sizeof md4)) << len;
        EXPECT_EQ(Hex(h160, text), test::ToHex(rmd, sizeof rmd)) << len;
    }
}

// Transform is the bare compression of one block onto the current state.
template <class Hash>
struct WithState : Hash {
    // state_ is protected, so a subclass is needed to read it. As the base depends on the template
    // parameter, the name is found only through this->.
    const uint32_t* State() const { return this->state_; }
};

TEST(MD4Family, TransformCompressesOneBlockOntoTheState) {
    const Bytes block = test::Pattern(128, 3);
    WithState<THash_MD4> h4;
    WithState<THash_RipeMD160> h160;
    // Init supplies the start words; Transform itself only continues from the state it finds.
    h4.Init();
    h160.Init();
    md4_ctx m;
    md4_init(&m);
    ripemd160_ctx r;
    ripemd160_init(&r);
    // The second pass starts from the first block's result, so it also checks that the state
    // carries over.
    for (int i = 0; i < 2; ++i) {
        h4.Transform(block.data() + 64 * i);
        h160.Transform(block.data() + 64 * i);
        md4_update(&m, 64, block.data() + 64 * i);
        ripemd160_update(&r, 64, block.data() + 64 * i);
        // Nettle compresses a full block at once, so its state can be compared without finishing
        // the digest. MD4 has four words to compare, RIPEMD-160 five.
        EXPECT_EQ(std::vector<uint32_t>(h4.State(), h4.State() + 4),
                  std::vector<uint32_t>(m.state, m.state + 4));
        EXPECT_EQ(std::vector<uint32_t>(h160.State(), h160.State() + 5),
                  std::vector<uint32_t>(r.state, r.state + 5));
    }
}

}  // namespace
}  // namespace crypto
