// GOST 28147-89 (simple substitution, 32 rounds) with the S-boxes of the GOST R 34.11-94 test
// parameters; block and key as little-endian 32-bit words, a short key zero-padded to 32 bytes.
#pragma once

#include "crypto/EncryptBase.h"

namespace crypto {

class TEnc_Gost final : public TEncrypt {
  public:
    TEnc_Gost();

    static TEncryptContext Context() { return {8, 32, 32}; }

    void EncodeBlock(void* block) override;
    void DecodeBlock(void* block) override;

  protected:
    void SetupKey(const uint8_t* key, size_t length) override;
    const char* ClassName() const override { return "TEnc_Gost"; }
};

}  // namespace crypto
