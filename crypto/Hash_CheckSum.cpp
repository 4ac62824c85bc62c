#include "crypto/Hash_CheckSum.h"

#include <zlib.h>

#include "crypto/ByteOrder.h"

namespace crypto {

void THash_XOR32::Init() {
    value_ = 0;
}

// An odd length first XORs the word at offset 0 and goes on from offset 1, so that the
// first word overlaps the next. A lone byte counts as a word with a zero high byte.
void THash_XOR32::Update(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (length % 2 != 0) {
        value_ ^= length > 1 ? uint32_t{p[0]} | uint32_t{p[1]} << 8 : p[0];
        ++p;
    }
    for (size_t i = 0; i < length / 2; ++i, p += 2)
        value_ = detail::Rol32(value_, 5) ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8);
}

void THash_XOR32::Final() {
    detail::StoreLE32(digest_, value_);
}

void THash_CRC32::Init() {
    value_ = 0xFFFFFFFF;
}

// zlib keeps the register complemented between calls; value_ holds it plain.
void THash_CRC32::Update(const void* data, size_t length) {
    value_ = ~static_cast<uint32_t>(crc32_z(~value_, static_cast<const Bytef*>(data), length));
}

void THash_CRC32::Final() {
    value_ = ~value_;
    THash_XOR32::Final();
}

}  // namespace crypto
