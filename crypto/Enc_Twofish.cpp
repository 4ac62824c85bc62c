/*
 * Implements Twofish on Nettle, keeping Nettle's context inside the schedule buffer that TEncrypt
 * owns. SetupKey fills that context and both block methods use it, so a key must be set before
 * they run.
 */
#include "crypto/Enc_Twofish.h"

#include <nettle/twofish.h>
#include <string.h>

#include <cstring>

namespace crypto {

// Nettle writes the whole context into the schedule buffer, so its size must match the one
// Context() reports.
static_assert(sizeof(twofish_ctx) == 4256, "Twofish schedule is 40 subkeys and four S-boxes");

namespace {
twofish_ctx* Ctx(uint8_t* schedule) {
    // The cast relies on the base class starting the schedule on a uint64_t boundary.
    return reinterpret_cast<twofish_ctx*>(schedule);
}
}  // namespace

TEnc_Twofish::TEnc_Twofish() : TEncrypt(Context()) {}

// A key is zero-padded to the next of 16, 24 or 32 bytes and scheduled as that size.
void TEnc_Twofish::SetupKey(const uint8_t* key, size_t length) {
    uint8_t padded[32] = {};
    // For example, 20 bytes select 24. Init has already limited length to 32, so the copy fits.
    const size_t size = length <= 16 ? 16 : length <= 24 ? 24 : 32;
    if (length > 0)
        std::memcpy(padded, key, length);
    twofish_set_key(Ctx(Schedule()), size, padded);
    // A plain memset of a dying local could be optimized away.
    explicit_bzero(padded, sizeof padded);
}

void TEnc_Twofish::EncodeBlock(void* block) {
    auto* p = static_cast<uint8_t*>(block);
    twofish_encrypt(Ctx(Schedule()), 16, p, p);
}

void TEnc_Twofish::DecodeBlock(void* block) {
    auto* p = static_cast<uint8_t*>(block);
    twofish_decrypt(Ctx(Schedule()), 16, p, p);
}

}  // namespace crypto
