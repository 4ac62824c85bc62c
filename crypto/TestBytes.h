// Byte utilities shared by the crypto tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crypto::test {

using Bytes = std::vector<uint8_t>;

// Digits are taken in pairs, so a last odd one is dropped: "ABC" gives the single byte AB. A pair
// that starts with no hex digit makes std::stoul throw.
inline Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string ToHex(const uint8_t* p, size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        // High half first, so 0x3F becomes "3F".
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

inline std::string ToHex(const Bytes& b) {
    return ToHex(b.data(), b.size());
}

inline Bytes FromText(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Deterministic filler bytes.
inline Bytes Pattern(size_t n, uint32_t seed = 1) {
    Bytes out(n);
    for (auto& b : out) {
        // Unsigned arithmetic wraps at 32 bits, which keeps the sequence the same everywhere. Seed
        // 1 becomes 1103527590, whose bits 16 to 23 give C6 as first byte.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return out;
}

}  // namespace crypto::test
