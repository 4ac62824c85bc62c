// RIPEMD-160.
#pragma once

#include "crypto/Hash_MD.h"

namespace crypto {

// Keeps the little-endian framing of THash_MD4; the larger DigestSize makes Final store five
// words.
class THash_RipeMD160 : public THash_MD4 {
  public:
    size_t DigestSize() const override { return 20; }
    void Transform(const void* block) override;

  protected:
    void InitState() override;
};

}  // namespace crypto
