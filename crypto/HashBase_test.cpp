/*
 * Checks the text forms of digests and the two one-call helpers against fixed answers. The
 * DigestText tests pass bytes straight to DigestTextOf, while the helper tests run a real hash
 * class, THash_SHA or THash_CRC32, through its factory.
 */
#include "crypto/HashBase.h"

#include <gtest/gtest.h>

#include "crypto/Hash_CheckSum.h"
#include "crypto/Hash_SHA.h"
#include "crypto/TestBytes.h"

namespace crypto {
namespace {

using test::FromHex;

struct Base64Case {
    const char* hex;
    const char* text;
};

// The digest base64 form drops the trailing zero digits of every group.
TEST(DigestText, Base64VariantDropsTrailingZeroDigits) {
    // Trimming loses information: the nine-byte case with a zero middle group gives the same text
    // as 010203040506 would. The text can therefore be compared but not decoded back with
    // certainty.
    const Base64Case cases[] = {
        {"", ""},
        {"00", "=="},
        {"FF", "/w=="},
        {"4100", "QQ="},  // RFC 4648: "QQA="
        {"000001", "AAAB"},
        {"100000", "E"},
        {"000000", ""},
        {"010203000000040506", "AQIDBAUG"},  // RFC 4648: "AQIDAAAABAUG"
        {"0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880", "AWS4qRTNKl50xPf/CCxNl/Ht+I="},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "//////////////////////////8="},
    };
    for (const auto& c : cases) {
        const auto bytes = FromHex(c.hex);
        EXPECT_EQ(DigestTextOf(bytes.data(), bytes.size(), 64), c.text) << c.hex;
        // Format 0 is DigestText's default and must stay equal to 64.
        EXPECT_EQ(DigestTextOf(bytes.data(), bytes.size(), 0), c.text) << c.hex;
    }
}

TEST(DigestText, HexAndRawFormats) {
    const auto bytes = FromHex("00A1FF7E");
    EXPECT_EQ(DigestTextOf(bytes.data(), bytes.size(), 16), "00A1FF7E");
    // The explicit length 4 is needed because the first byte is zero; a plain literal would end
    // there.
    for (int format : {1, 2, 32, -1, 255})
        EXPECT_EQ(DigestTextOf(bytes.data(), bytes.size(), format), std::string("\x00\xA1\xFF\x7E", 4));
}

TEST(HashString, ReturnsDefaultTextAndCopiesRawDigest) {
    uint8_t raw[20] = {};
    EXPECT_EQ(HashString(HashClassOf<THash_SHA>, "abc", raw), "AWS4qRTNKl50xPf/CCxNl/Ht+I=");
    // This is the same digest as the base64 text above, before encoding.
    EXPECT_EQ(test::ToHex(raw, 20), "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880");
    // The text ends at its length, not at a zero byte.
    EXPECT_NE(HashString(HashClassOf<THash_SHA>, std::string_view("a\0b", 3)),
              HashString(HashClassOf<THash_SHA>, "a"));
}

TEST(HashBuffer, ReturnsRawDigest) {
    const std::string data = "123456789";
    const auto crc = HashBuffer(HashClassOf<THash_CRC32>, data.data(), data.size());
    EXPECT_EQ(test::ToHex(crc), "2639F4CB");  // 0xCBF43926, little-endian
}

}  // namespace
}  // namespace crypto
