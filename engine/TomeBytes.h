// Little-endian reads and writes of the fixed-width values in engine files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tome {

inline int32_t GetInt32(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

inline void PutInt32(void* p, int32_t v) {
    auto* b = static_cast<uint8_t*>(p);
    const auto u = static_cast<uint32_t>(v);
    b[0] = uint8_t(u);
    b[1] = uint8_t(u >> 8);
    b[2] = uint8_t(u >> 16);
    b[3] = uint8_t(u >> 24);
}

inline int16_t GetInt16(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return static_cast<int16_t>(uint16_t(b[0] | b[1] << 8));
}

inline void PutInt16(void* p, int16_t v) {
    auto* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(uint16_t(v));
    b[1] = uint8_t(uint16_t(v) >> 8);
}

inline int64_t GetInt64(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = u << 8 | b[i];
    return static_cast<int64_t>(u);
}

inline void PutInt64(void* p, int64_t v) {
    auto* b = static_cast<uint8_t*>(p);
    auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i, u >>= 8)
        b[i] = uint8_t(u);
}

inline double GetDouble(const void* p) {
    const int64_t bits = GetInt64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline void PutDouble(void* p, double d) {
    int64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    PutInt64(p, bits);
}

// Text of a char[N] field: the bytes up to the first NUL or the end of the array.
inline std::string GetFixedText(const void* p, size_t size) {
    const char* c = static_cast<const char*>(p);
    return std::string(c, strnlen(c, size));
}

// Writes text into a char[N] field: cut to N - 1 bytes, NUL, zeros after it.
inline void PutFixedText(void* p, size_t size, std::string_view text) {
    std::memset(p, 0, size);
    std::memcpy(p, text.data(), text.size() < size ? text.size() : size - 1);
}

}  // namespace tome
