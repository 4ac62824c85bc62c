/*
 * Implements the buffering, padding and output shared by the MD4 family, plus MD4's own start
 * words and compression. Update gathers partial blocks in buffer_ and hands whole ones to
 * TransformBlocks; Final pads, compresses the rest and stores the state words as bytes. Subclasses
 * steer this through virtual calls, and Init must run before each new message.
 */
#include "crypto/Hash_MD.h"

#include <nettle/md4.h>
#include <string.h>

#include "crypto/ByteOrder.h"

namespace crypto {

THash_MD4::THash_MD4() : state_{}, buffer_{}, digest_{} {}

THash_MD4::~THash_MD4() {
    explicit_bzero(buffer_, sizeof buffer_);
    explicit_bzero(state_, sizeof state_);
    explicit_bzero(digest_, sizeof digest_);
}

void THash_MD4::InitState() {
    state_[0] = 0x67452301;
    state_[1] = 0xEFCDAB89;
    state_[2] = 0x98BADCFE;
    state_[3] = 0x10325476;
    // MD4 uses four words; the fifth is cleared for a defined state.
    state_[4] = 0;
}

void THash_MD4::Init() {
    count_ = 0;
    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(digest_, 0, sizeof digest_);
    InitState();
}

void THash_MD4::Update(const void* data, size_t length) {
    if (length == 0)
        return;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t used = count_ % 64;
    count_ += length;
    if (used != 0) {
        size_t take = std::min(length, 64 - used);
        std::memcpy(buffer_ + used, p, take);
        p += take;
        length -= take;
        // The block is still incomplete, so the bytes wait for the next Update or Final.
        if (used + take < 64)
            return;
        Transform(buffer_);
    }
    // Whole blocks are compressed directly from the caller's memory, without a copy into buffer_.
    const size_t whole = length / 64;
    if (whole > 0)
        TransformBlocks(p, whole);
    p += whole * 64;
    length -= whole * 64;
    if (length > 0)
        std::memcpy(buffer_, p, length);
}

void THash_MD4::Final() {
    const bool bigEndian = BigEndianFraming();
    size_t used = count_ % 64;
    // There is room for this byte, since Update never leaves a full buffer behind.
    buffer_[used++] = 0x80;
    // The last 8 bytes are kept for the length. A tail of 55 bytes makes used 56 and fits; a tail
    // of 56 makes it 57 and needs an extra block.
    if (used > 56) {
        std::memset(buffer_ + used, 0, 64 - used);
        Transform(buffer_);
        used = 0;
    }
    std::memset(buffer_ + used, 0, 56 - used);
    const uint64_t bits = count_ * 8;
    for (int i = 0; i < 8; ++i)
        buffer_[56 + i] = static_cast<uint8_t>(bits >> (bigEndian ? 56 - 8 * i : 8 * i));
    Transform(buffer_);
    // The virtual DigestSize sets the word count: 16 bytes store four words, 20 store five.
    for (size_t i = 0; i < DigestSize() / 4; ++i) {
        if (bigEndian)
            detail::StoreBE32(digest_ + 4 * i, state_[i]);
        else
            detail::StoreLE32(digest_ + 4 * i, state_[i]);
    }
    explicit_bzero(buffer_, sizeof buffer_);
}

void THash_MD4::TransformBlocks(const uint8_t* blocks, size_t count) {
    for (size_t i = 0; i < count; ++i)
        Transform(blocks + 64 * i);
}

// Nettle's context runs the compression when handed exactly one block at index 0.
void THash_MD4::Transform(const void* block) {
    md4_ctx ctx{};
    std::memcpy(ctx.state, state_, sizeof ctx.state);
    md4_update(&ctx, 64, static_cast<const uint8_t*>(block));
    std::memcpy(state_, ctx.state, sizeof ctx.state);
}

}  // namespace crypto
