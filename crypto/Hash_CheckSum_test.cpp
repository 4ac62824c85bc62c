/*
 * Checks both checksums against known values and, for CRC-32, against zlib. The CRC tests also
 * cover input fed in pieces and the byte order of the digest; the XOR32 test feeds each input in a
 * single call.
 */
#include "crypto/Hash_CheckSum.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "crypto/TestBytes.h"

namespace crypto {
namespace {

// Value is the finished CRC only after Final, which applies the last complement.
uint32_t Crc(const test::Bytes& data) {
    THash_CRC32 h;
    h.Init();
    h.Update(data.data(), data.size());
    h.Final();
    return h.Value();
}

TEST(CRC32, KnownAnswers) {
    EXPECT_EQ(Crc(test::FromText("123456789")), 0xCBF43926u);
    // With no input the register stays 0xFFFFFFFF, and the complement in Final makes it 0.
    EXPECT_EQ(Crc({}), 0u);
    const auto big = test::Pattern(65536);
    EXPECT_EQ(Crc(big), crc32(0, big.data(), static_cast<uInt>(big.size())));
}

TEST(CRC32, SplitUpdatesAndDigestBytes) {
    const auto data = test::Pattern(1000, 7);
    THash_CRC32 h;
    h.Init();
    // Pieces of 333 leave a last piece of a single byte.
    for (size_t i = 0; i < data.size(); i += 333)
        h.Update(data.data() + i, std::min<size_t>(333, data.size() - i));
    h.Final();
    EXPECT_EQ(h.Value(), Crc(data));
    const uint32_t v = h.Value();
    const uint8_t le[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    EXPECT_EQ(test::ToHex(h.Digest(), 4), test::ToHex(le, 4));
}

TEST(XOR32, WordsRotateByFiveAndOddLengthsOverlap) {
    struct Case {
        const char* hex;
        uint32_t value;
    };
    const Case cases[] = {
        {"", 0},
        {"41", 0x41},  // a lone byte: zero high byte
        {"0102", 0x0201},
        {"01020304", 0x4423},  // rol(0x0201, 5) ^ 0x0403
        {"010203", 0x4322},    // 0x0201 first, then the word at offset 1: rol(0x0201, 5) ^ 0x0302
        {"FFFFFFFFFFFFFFFF", 0x7C1F7C1F},
    };
    for (const auto& c : cases) {
        const auto data = test::FromHex(c.hex);
        THash_XOR32 h;
        h.Init();
        // The split matters for XOR32: feeding 01 and then 02 03 would give 0x0322 instead of
        // 0x4322, because the overlap depends on each call's length.
        h.Update(data.data(), data.size());
        h.Final();
        EXPECT_EQ(h.Value(), c.value) << c.hex;
    }
}

}  // namespace
}  // namespace crypto
