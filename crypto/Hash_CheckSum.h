// The 32-bit checksums of the hash family: XOR32 and CRC-32.
#pragma once

#include "crypto/HashBase.h"

namespace crypto {

// 32-bit XOR checksum over 16-bit little-endian words, rotating by 5 bits per word.
class THash_XOR32 : public THash {
  public:
    void Init() override;
    void Update(const void* data, size_t length) override;
    void Final() override;  // stores the value as the digest bytes
    uint8_t* Digest() override { return digest_; }
    size_t DigestSize() const override { return 4; }

    // The checksum as a number (the digest bytes are its little-endian form).
    uint32_t Value() const { return value_; }

  protected:
    uint32_t value_ = 0;

  private:
    uint8_t digest_[4] = {};
};

// CRC-32 of IEEE 802.3 / zlib: reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement.
class THash_CRC32 : public THash_XOR32 {
  public:
    void Init() override;
    void Update(const void* data, size_t length) override;
    void Final() override;
};

}  // namespace crypto
