// Word loads and stores in a fixed byte order (internal to crypto/).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace crypto::detail {

// Converts between four bytes and a 32-bit word, swapping only when the host order differs. Bytes
// 01 02 03 04 load as 0x04030201 little-endian and 0x01020304 big-endian; memcpy allows unaligned
// pointers.
inline uint32_t LoadLE32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

inline uint32_t LoadBE32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap32(v);
    return v;
}

inline void StoreLE32(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

inline void StoreBE32(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// n must be 1 to 31, since 0 would shift right by 32, which is undefined.
inline uint32_t Rol32(uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

}  // namespace crypto::detail
