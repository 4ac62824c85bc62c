// THash_SHA: the first published SHA (SHA-0), which derives the engine's keys and
// password check values.
#pragma once

#include "crypto/Hash_RipeMD.h"

namespace crypto {

// SHA-0: FIPS 180 framing and rounds, message schedule without the one-bit rotation.
// With rotate_ set, the same code computes SHA-1; no instance of the system sets it.
class THash_SHA : public THash_RipeMD160 {
  public:
    void Transform(const void* block) override;

  protected:
    void InitState() override;
    bool BigEndianFraming() const override { return true; }
    void TransformBlocks(const uint8_t* blocks, size_t count) override;

    bool rotate_ = false;
};

}  // namespace crypto
