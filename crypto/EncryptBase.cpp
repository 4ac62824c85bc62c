/*
 * Drives the block function of a derived cipher: sets keys, chains buffers of any length and wipes
 * secrets. Init clears the old state, calls the cipher's SetupKey and fills the vector and the
 * feedback register; InitKey hashes a password and goes through Init. Both buffer methods end in
 * Process, which demands a key and picks the loop for the mode. The register carries the chain
 * from call to call until Done rewinds it.
 */
#include "crypto/EncryptBase.h"

#include <string.h>

#include <algorithm>
#include <cstring>

#include "crypto/Hash_SHA.h"

namespace crypto {

namespace {

// Bounds the stack buffer in DecodeChain; the constructor rejects larger blocks.
constexpr size_t kMaxBlockSize = 64;

// Rounds up to 8-byte words: 8 bytes take 1 word, 9 take 2.
size_t Words(size_t bytes) {
    return (bytes + 7) / 8;
}

// XORs run on 32-bit words: the block functions store their output as 32-bit words, and
// loads of the same width forward straight from those stores, which keeps the chain of
// modes 0 and 1 short.
inline void XorInto(uint8_t* dst, const uint8_t* src, size_t n) {
    for (; n >= 4; n -= 4, dst += 4, src += 4) {
        uint32_t a, b;
        std::memcpy(&a, dst, 4);
        std::memcpy(&b, src, 4);
        a ^= b;
        std::memcpy(dst, &a, 4);
    }
    for (; n > 0; --n)
        *dst++ ^= *src++;
}

inline void CopyWords(uint8_t* dst, const uint8_t* src, size_t n) {
    for (; n >= 4; n -= 4, dst += 4, src += 4) {
        uint32_t a;
        std::memcpy(&a, src, 4);
        std::memcpy(dst, &a, 4);
    }
    for (; n > 0; --n)
        *dst++ = *src++;
}

// dst = a ^ b, n bytes; dst may be a or b.
inline void XorOf(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n) {
    // Both words are loaded before the store, which is what lets dst be one of the inputs.
    for (; n >= 4; n -= 4, dst += 4, a += 4, b += 4) {
        uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        x ^= y;
        std::memcpy(dst, &x, 4);
    }
    for (; n > 0; --n)
        *dst++ = *a++ ^ *b++;
}

}  // namespace

TEncrypt::TEncrypt(const TEncryptContext& context) : context_(context), hashClass_(HashClassOf<THash_SHA>) {
    if (context_.blockSize == 0 || context_.blockSize > kMaxBlockSize || context_.keySize < 0)
        throw std::invalid_argument("cipher context out of range");
    const size_t b = Words(context_.blockSize);
    // One zeroed allocation holds the four areas, each starting on a uint64_t boundary so that a
    // cipher can place a structure in its schedule. Twofish with 16-byte blocks and a 4256-byte
    // schedule needs 3 * 2 + 532 = 538 words.
    storage_ = std::make_unique<uint64_t[]>(3 * b + Words(context_.scheduleSize));
    scratch_ = reinterpret_cast<uint8_t*>(storage_.get());
    initVector_ = reinterpret_cast<uint8_t*>(storage_.get() + b);
    feedback_ = reinterpret_cast<uint8_t*>(storage_.get() + 2 * b);
    schedule_ = reinterpret_cast<uint8_t*>(storage_.get() + 3 * b);
}

TEncrypt::~TEncrypt() {
    // The size repeats the constructor's formula, so the two must change together.
    explicit_bzero(storage_.get(), (3 * Words(context_.blockSize) + Words(context_.scheduleSize)) * 8);
}

void TEncrypt::SetHashClass(HashClass hashClass) {
    // A null class restores the default. Dropping the old object makes the next Hash() call create
    // one of the new class.
    hashClass_ = hashClass ? hashClass : HashClassOf<THash_SHA>;
    hash_.reset();
}

THash& TEncrypt::Hash() {
    if (!hash_)
        hash_ = hashClass_();
    return *hash_;
}

void TEncrypt::SetFlag(uint32_t mask, bool on) {
    if (on)
        flags_ |= mask;
    else
        flags_ &= ~mask;
}

// The mode and the hash class survive; only key-dependent state and the flags are reset.
void TEncrypt::Protect() {
    flags_ = 0;
    std::memset(initVector_, 0xFF, context_.blockSize);
    std::memset(feedback_, 0xFF, context_.blockSize);
    explicit_bzero(scratch_, context_.blockSize);
    explicit_bzero(schedule_, context_.scheduleSize);
}

void TEncrypt::Done() {
    std::memcpy(feedback_, initVector_, context_.blockSize);
}

void TEncrypt::Init(const void* key, int length, const void* initVector) {
    SetFlag(kFlagInitialized, false);
    Protect();
    // With a 32-byte key limit, -5 becomes 0 and 64 becomes 32, so SetupKey can rely on the range.
    const size_t n = static_cast<size_t>(std::clamp(length, 0, static_cast<int>(context_.keySize)));
    SetupKey(static_cast<const uint8_t*>(key), n);
    if (initVector)
        std::memcpy(initVector_, initVector, context_.blockSize);
    else
        EncodeBlock(initVector_);  // the all-ones block Protect left there
    std::memcpy(feedback_, initVector_, context_.blockSize);
    // Set last, so that an exception from SetupKey leaves the object without a usable key.
    SetFlag(kFlagInitialized, true);
}

void TEncrypt::InitKey(std::string_view password, const void* initVector) {
    THash& hash = Hash();
    hash.Init();
    hash.Update(password.data(), password.size());
    hash.Final();
    const size_t digestSize = hash.DigestSize();
    // A digest shorter than the key limit gives a shorter key: 20 bytes of SHA for GOST, which
    // accepts 32.
    const size_t n = std::min(digestSize, static_cast<size_t>(context_.keySize));
    Init(hash.Digest(), static_cast<int>(n), initVector);
    // Leave no plain digest in the hash object.
    EncodeBuffer(hash.Digest(), hash.Digest(), digestSize);
    // Encrypting the digest moved the chain, so it is rewound before the caller's first buffer.
    Done();
    // This has to follow Init, because Protect clears all flags there.
    SetFlag(kFlagPasswordKey, true);
}

void TEncrypt::RequireKey() const {
    if (!Initialized())
        throw EEncryptException(
            EEncryptException::kNotInitialized,
            std::string(ClassName()) + " is not initialized call Init() or InitKey() before.");
}

// Tail of modes 0 and 1: the bytes are XORed with the encrypted feedback register.
void TEncrypt::EncodeTail(const uint8_t* in, uint8_t* out, size_t n, bool chainTail) {
    // Encoding and decoding share this code, since XORing the same key stream twice restores the
    // data. With chainTail the register becomes F ^ E(F); otherwise it stays as it was.
    const size_t b = context_.blockSize;
    std::memcpy(scratch_, feedback_, b);
    EncodeBlock(scratch_);
    XorOf(out, in, scratch_, n);
    if (chainTail)
        XorInto(feedback_, scratch_, b);
}

// Modes 2 and 3, one byte per block encryption. The register takes the ciphertext byte
// (CFB) or the key stream byte (OFB).
void TEncrypt::FeedbackByte(const uint8_t* in, uint8_t* out, size_t n, bool decoding) {
    const size_t b = context_.blockSize;
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(scratch_, feedback_, b);
        EncodeBlock(scratch_);
        // Read before out[i] is written, because both may be the same byte and CFB decoding still
        // needs the ciphertext for the register.
        const uint8_t plainIn = in[i];
        const uint8_t result = plainIn ^ scratch_[0];
        out[i] = result;
        // The register moves down one byte and the new byte enters at the end; the ranges overlap,
        // hence memmove.
        std::memmove(feedback_, feedback_ + 1, b - 1);
        if (mode_ == cmCFB8)
            feedback_[b - 1] = decoding ? plainIn : result;
        else
            feedback_[b - 1] = scratch_[0];
    }
}

// Whole blocks of modes 0 and 1. Mode 0 chains C ^ F, mode 1 chains C.
void TEncrypt::EncodeChain(const uint8_t* in, uint8_t* out, size_t whole) {
    const size_t b = context_.blockSize;
    for (size_t i = 0; i < whole; i += b) {
        // Works in place too: the plaintext is combined with the register and then encrypted where
        // it lies.
        XorOf(out + i, in + i, feedback_, b);
        EncodeBlock(out + i);
        if (mode_ == cmDoubleCBC)
            XorInto(feedback_, out + i, b);
        else
            CopyWords(feedback_, out + i, b);
    }
}

void TEncrypt::DecodeChain(const uint8_t* in, uint8_t* out, size_t whole) {
    const size_t b = context_.blockSize;
    uint8_t cipher[kMaxBlockSize];
    for (size_t i = 0; i < whole; i += b) {
        // The ciphertext is kept aside because decoding in place overwrites it before the register
        // has taken it.
        CopyWords(cipher, in + i, b);
        CopyWords(out + i, cipher, b);
        DecodeBlock(out + i);
        XorInto(out + i, feedback_, b);
        if (mode_ == cmDoubleCBC)
            XorInto(feedback_, cipher, b);
        else
            CopyWords(feedback_, cipher, b);
    }
    explicit_bzero(cipher, b);
}

void TEncrypt::Process(const uint8_t* in, uint8_t* out, size_t length, bool decoding) {
    // Checked before anything else, so a missing key leaves the destination untouched.
    RequireKey();
    const size_t b = context_.blockSize;
    // For example, 21 bytes in 8-byte blocks give 16 whole bytes and a tail of 5.
    const size_t whole = length - length % b;
    switch (mode_) {
        case cmDoubleCBC:
        case cmCBC:
            if (decoding)
                DecodeChain(in, out, whole);
            else
                EncodeChain(in, out, whole);
            // The tail is handled after the whole blocks because its key stream depends on the
            // register they leave behind.
            if (whole < length)
                EncodeTail(in + whole, out + whole, length - whole, mode_ == cmDoubleCBC);
            break;
        case cmCFB8:
        case cmOFB8:
            FeedbackByte(in, out, length, decoding);
            break;
        case cmECB:
            for (size_t i = 0; i < whole; i += b) {
                if (out != in)
                    std::memcpy(out + i, in + i, b);
                if (decoding)
                    DecodeBlock(out + i);
                else
                    EncodeBlock(out + i);
            }
            if (out != in && whole < length)
                std::memmove(out + whole, in + whole, length - whole);
            break;
        default:  // no such mode: the data passes unchanged
            if (out != in && length > 0)
                std::memmove(out, in, length);
            break;
    }
    // Scratch may still hold key stream from the tail or the 8-bit modes.
    explicit_bzero(scratch_, b);
}

void TEncrypt::EncodeBuffer(const void* source, void* dest, size_t length) {
    Process(static_cast<const uint8_t*>(source), static_cast<uint8_t*>(dest), length, false);
}

void TEncrypt::DecodeBuffer(const void* source, void* dest, size_t length) {
    Process(static_cast<const uint8_t*>(source), static_cast<uint8_t*>(dest), length, true);
}

}  // namespace crypto
