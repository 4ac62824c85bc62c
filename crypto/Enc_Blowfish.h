// Blowfish: block as two big-endian 32-bit halves; keys of 1 to 56 bytes.
#pragma once

#include "crypto/EncryptBase.h"

namespace crypto {

class TEnc_Blowfish final : public TEncrypt {
  public:
    TEnc_Blowfish();

    static TEncryptContext Context() { return {8, 56, 4168}; }

    void EncodeBlock(void* block) override;
    void DecodeBlock(void* block) override;

  protected:
    void SetupKey(const uint8_t* key, size_t length) override;
    void EncodeChain(const uint8_t* in, uint8_t* out, size_t whole) override;
    void DecodeChain(const uint8_t* in, uint8_t* out, size_t whole) override;
    const char* ClassName() const override { return "TEnc_Blowfish"; }
};

}  // namespace crypto
