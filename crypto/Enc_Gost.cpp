#include "crypto/Enc_Gost.h"

#include <array>
#include <cstring>

#include "crypto/ByteOrder.h"

namespace crypto {

namespace {

// S-boxes of the GOST R 34.11-94 test parameters; row K1 substitutes the lowest four
// bits of a word, K8 the highest.
constexpr uint8_t kSBox[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
    {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
    {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
    {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
    {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12},
};

// Per byte of the word: two S-boxes combined, shifted into place and rotated left by
// 11, so that the round function is four lookups.
using ByteTables = std::array<std::array<uint32_t, 256>, 4>;

constexpr ByteTables MakeTables() {
    ByteTables t{};
    for (int j = 0; j < 4; ++j) {
        for (int x = 0; x < 256; ++x) {
            const uint32_t s = (uint32_t{kSBox[2 * j + 1][x >> 4]} << 4 | kSBox[2 * j][x & 15]) << (8 * j);
            t[j][x] = s << 11 | s >> 21;
        }
    }
    return t;
}

constexpr ByteTables kTables = MakeTables();

inline uint32_t F(uint32_t x) {
    return kTables[0][x & 255] ^ kTables[1][(x >> 8) & 255] ^ kTables[2][(x >> 16) & 255] ^
           kTables[3][x >> 24];
}

void LoadKey(const uint8_t* schedule, uint32_t k[8]) {
    for (int i = 0; i < 8; ++i)
        k[i] = detail::LoadLE32(schedule + 4 * i);
}

// Two rounds: n2 takes the key word a, then n1 takes b.
inline void Rounds2(uint32_t& n1, uint32_t& n2, uint32_t a, uint32_t b) {
    n2 ^= F(n1 + a);
    n1 ^= F(n2 + b);
}

}  // namespace

TEnc_Gost::TEnc_Gost() : TEncrypt(Context()) {}

// The schedule is the key itself, zero-padded to 32 bytes (Protect zeroed it).
void TEnc_Gost::SetupKey(const uint8_t* key, size_t length) {
    if (length > 0)
        std::memcpy(Schedule(), key, length);
}

// Key words 1-8 three times, then 8-1.
void TEnc_Gost::EncodeBlock(void* block) {
    auto* p = static_cast<uint8_t*>(block);
    uint32_t k[8];
    LoadKey(Schedule(), k);
    uint32_t n1 = detail::LoadLE32(p), n2 = detail::LoadLE32(p + 4);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 8; i += 2)
            Rounds2(n1, n2, k[i], k[i + 1]);
    for (int i = 7; i > 0; i -= 2)
        Rounds2(n1, n2, k[i], k[i - 1]);
    detail::StoreLE32(p, n2);
    detail::StoreLE32(p + 4, n1);
}

// Key words 1-8 once, then 8-1 three times.
void TEnc_Gost::DecodeBlock(void* block) {
    auto* p = static_cast<uint8_t*>(block);
    uint32_t k[8];
    LoadKey(Schedule(), k);
    uint32_t n1 = detail::LoadLE32(p), n2 = detail::LoadLE32(p + 4);
    for (int i = 0; i < 8; i += 2)
        Rounds2(n1, n2, k[i], k[i + 1]);
    for (int r = 0; r < 3; ++r)
        for (int i = 7; i > 0; i -= 2)
            Rounds2(n1, n2, k[i], k[i - 1]);
    detail::StoreLE32(p, n2);
    detail::StoreLE32(p + 4, n1);
}

}  // namespace crypto
