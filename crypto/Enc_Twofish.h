// Twofish: little-endian words; a key is zero-padded to 16, 24 or 32 bytes.
#pragma once

#include "crypto/EncryptBase.h"

namespace crypto {

class TEnc_Twofish final : public TEncrypt {
  public:
    TEnc_Twofish();

    static TEncryptContext Context() { return {16, 32, 4256}; }

    void EncodeBlock(void* block) override;
    void DecodeBlock(void* block) override;

  protected:
    void SetupKey(const uint8_t* key, size_t length) override;
    const char* ClassName() const override { return "TEnc_Twofish"; }
};

}  // namespace crypto
