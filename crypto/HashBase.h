// The hash family's common interface and the text form of digests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace crypto {

// Abstract base of every hash class. An object is created per use: Init, any number of
// Update calls, Final; the digest is then readable through Digest.
class THash {
  public:
    virtual ~THash() = default;

    virtual void Init() = 0;
    // Feeds bytes; any length, any number of calls.
    virtual void Update(const void* data, size_t length) = 0;
    // Pads and finishes; Digest holds the result afterwards.
    virtual void Final() = 0;
    // The digest bytes (DigestSize of them). Writable, so that a caller can wipe or
    // encrypt them in place.
    virtual uint8_t* Digest() = 0;
    const uint8_t* Digest() const { return const_cast<THash*>(this)->Digest(); }
    virtual size_t DigestSize() const = 0;
    // Processes one 64-byte block. The MD4 family runs its compression function on the
    // state; the checksums, which have no block structure, feed the block as Update does.
    virtual void Transform(const void* block);

    // The digest as text: 16 upper-case hex, 64 (and 0, the default) the digest base64
    // form, any other value the digest bytes themselves.
    std::string DigestText(int format = 0) const;
};

// A hash class: makes a fresh object of one hash algorithm.
using HashClass = std::unique_ptr<THash> (*)();

template <class T>
std::unique_ptr<THash> HashClassOf() {
    return std::make_unique<T>();
}

// Text form of any byte string, as DigestText gives it for a digest.
std::string DigestTextOf(const void* bytes, size_t length, int format);

// Digest of the text's bytes (no terminator) in the default text format. When digestOut
// is given, the raw digest (DigestSize bytes) is copied there too.
std::string HashString(HashClass hashClass, std::string_view text, void* digestOut = nullptr);

// Raw digest of a byte buffer.
std::vector<uint8_t> HashBuffer(HashClass hashClass, const void* data, size_t length);

}  // namespace crypto
