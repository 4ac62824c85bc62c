// MD4 and the block framing shared by the whole MD4 family (RIPEMD-160, SHA).
#pragma once

#include "crypto/HashBase.h"

namespace crypto {

// MD4 (RFC 1320). Holds the state of the family: byte count, one 64-byte block buffer
// and up to five digest words. Subclasses change the initial state, the compression
// function and the byte order of the framing.
class THash_MD4 : public THash {
  public:
    THash_MD4();
    ~THash_MD4() override;

    void Init() override;
    void Update(const void* data, size_t length) override;
    void Final() override;
    uint8_t* Digest() override { return digest_; }
    size_t DigestSize() const override { return 16; }
    // Compresses one 64-byte block into the digest words; count and buffer are untouched.
    void Transform(const void* block) override;

  protected:
    // Initial digest words.
    virtual void InitState();
    // Compresses count consecutive 64-byte blocks; one Transform each unless a subclass
    // has a faster way.
    virtual void TransformBlocks(const uint8_t* blocks, size_t count);
    // Words of the input and of the length field are big-endian (SHA) or little-endian.
    virtual bool BigEndianFraming() const { return false; }

    uint32_t state_[5];

  private:
    uint64_t count_ = 0;  // bytes fed since Init
    uint8_t buffer_[64];
    uint8_t digest_[20];
};

}  // namespace crypto
