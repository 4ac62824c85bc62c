/*
 * Supplies SHA's start words and passes blocks to the vector or the portable compression, as the
 * processor allows.
 */
#include "crypto/Hash_SHA.h"

#include "crypto/ShaCompress.h"

namespace crypto {

void THash_SHA::InitState() {
    state_[0] = 0x67452301;
    state_[1] = 0xEFCDAB89;
    state_[2] = 0x98BADCFE;
    state_[3] = 0x10325476;
    state_[4] = 0xC3D2E1F0;
}

namespace {
const bool kUseShaNi = detail::ShaNiAvailable();
}  // namespace

void THash_SHA::Transform(const void* block) {
    // The inherited TransformBlocks calls Transform, so this relies on the override below to avoid
    // endless recursion.
    TransformBlocks(static_cast<const uint8_t*>(block), 1);
}

void THash_SHA::TransformBlocks(const uint8_t* blocks, size_t count) {
    if (kUseShaNi)
        detail::ShaCompressNi(state_, blocks, count, rotate_);
    else
        detail::ShaCompressPortable(state_, blocks, count, rotate_);
}

}  // namespace crypto
