// TEncrypt: the common life cycle of the block ciphers (key from bytes or from a
// password, buffers of any length in one of five chaining modes) and its exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "crypto/HashBase.h"

namespace crypto {

// Error of the cipher framework, with a numeric code.
class EEncryptException : public std::runtime_error {
  public:
    EEncryptException(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

    static constexpr int kNotInitialized = 3;

  private:
    int code_;
};

// Chaining modes. The mode is stored as a byte; any other value leaves data unchanged.
enum TCipherMode : uint8_t {
    cmDoubleCBC = 0,  // C = E(P ^ F), F := C ^ F; the default
    cmCBC = 1,        // C = E(P ^ F), F := C
    cmCFB8 = 2,       // 8-bit cipher feedback
    cmOFB8 = 3,       // 8-bit output feedback
    cmECB = 4,        // each block on its own; a partial tail stays plain
};

// Sizes a cipher class reports: block size, largest key, key schedule buffer.
struct TEncryptContext {
    uint32_t blockSize;
    int32_t keySize;
    uint32_t scheduleSize;
};

class TEncrypt {
  public:
    static constexpr uint32_t kFlagPasswordKey = 1u << 0;
    static constexpr uint32_t kFlagInitialized = 1u << 9;

    virtual ~TEncrypt();
    TEncrypt(const TEncrypt&) = delete;
    TEncrypt& operator=(const TEncrypt&) = delete;

    uint8_t Mode() const { return mode_; }
    void SetMode(uint8_t mode) { mode_ = mode; }

    // Hash class that turns passwords into keys; THash_SHA unless changed.
    HashClass GetHashClass() const { return hashClass_; }
    void SetHashClass(HashClass hashClass);
    // The owned hash object, created on first use.
    THash& Hash();

    uint32_t BlockSize() const { return context_.blockSize; }
    int32_t KeySize() const { return context_.keySize; }
    uint32_t ScheduleSize() const { return context_.scheduleSize; }
    uint32_t Flags() const { return flags_; }
    virtual void SetFlag(uint32_t mask, bool on);
    bool Initialized() const { return (flags_ & kFlagInitialized) != 0; }

    // Sets a key from raw bytes. A negative length counts as 0, a longer key than
    // KeySize is cut. Without an initial vector, the vector is the encryption of the
    // all-ones block under the new key.
    virtual void Init(const void* key, int length, const void* initVector = nullptr);
    // Sets a key from a password: the first bytes of its digest under the hash class.
    void InitKey(std::string_view password, const void* initVector = nullptr);

    // Transform length bytes in the current mode; source and destination may be the same
    // buffer. The chain carries over to the next call until Done. Both throw
    // EEncryptException (code 3) when no key is set, writing nothing.
    void EncodeBuffer(const void* source, void* dest, size_t length);
    void DecodeBuffer(const void* source, void* dest, size_t length);

    // Rewinds the chain to the initial vector; the key stays.
    virtual void Done();
    // Wipes the key: flags cleared, vector and feedback all 0xFF, scratch and schedule 0.
    virtual void Protect();

    // One block in place, under the current key.
    virtual void EncodeBlock(void* block) = 0;
    virtual void DecodeBlock(void* block) = 0;

    const uint8_t* InitVector() const { return initVector_; }
    const uint8_t* Feedback() const { return feedback_; }

  protected:
    explicit TEncrypt(const TEncryptContext& context);

    // Runs the cipher's key schedule over key bytes (0 .. KeySize of them).
    virtual void SetupKey(const uint8_t* key, size_t length) = 0;
    // Class name, as error messages show it.
    virtual const char* ClassName() const = 0;

    uint8_t* Schedule() { return schedule_; }
    const uint8_t* Schedule() const { return schedule_; }
    // The chain register of modes 0 and 1, for a cipher's own chain loops.
    uint8_t* FeedbackRegister() { return feedback_; }

    // Whole blocks (`whole` bytes) of modes 0 and 1. A cipher may replace these with
    // loops over its own block calls; the result must stay the same.
    virtual void EncodeChain(const uint8_t* in, uint8_t* out, size_t whole);
    virtual void DecodeChain(const uint8_t* in, uint8_t* out, size_t whole);

  private:
    void RequireKey() const;
    void Process(const uint8_t* in, uint8_t* out, size_t length, bool decoding);
    void EncodeTail(const uint8_t* in, uint8_t* out, size_t n, bool chainTail);
    void FeedbackByte(const uint8_t* in, uint8_t* out, size_t n, bool decoding);

    TEncryptContext context_;
    uint8_t mode_ = cmDoubleCBC;
    HashClass hashClass_;
    std::unique_ptr<THash> hash_;
    uint32_t flags_ = 0;
    std::unique_ptr<uint64_t[]> storage_;  // scratch, vector, feedback, schedule
    uint8_t* scratch_;
    uint8_t* initVector_;
    uint8_t* feedback_;
    uint8_t* schedule_;
};

}  // namespace crypto
