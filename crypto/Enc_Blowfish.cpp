#include "crypto/Enc_Blowfish.h"

#include <nettle/blowfish.h>

namespace crypto {

static_assert(sizeof(blowfish_ctx) == 4168, "Blowfish schedule is four S-boxes and 18 subkeys");

namespace {
blowfish_ctx* Ctx(uint8_t* schedule) {
    return reinterpret_cast<blowfish_ctx*>(schedule);
}
}  // namespace

TEnc_Blowfish::TEnc_Blowfish() : TEncrypt(Context()) {}

// Nettle reports keys whose S-boxes hold a repeated entry as weak, after the schedule is
// complete; such a key still encrypts correctly, and a password must never be refused,
// so the answer is ignored. An empty key cycles as a single zero byte, which schedules
// the same as any all-zero key.
void TEnc_Blowfish::SetupKey(const uint8_t* key, size_t length) {
    static const uint8_t zero = 0;
    if (length == 0) {
        key = &zero;
        length = 1;
    }
    (void)blowfish_set_key(Ctx(Schedule()), length, key);
}

void TEnc_Blowfish::EncodeBlock(void* block) {
    auto* p = static_cast<uint8_t*>(block);
    blowfish_encrypt(Ctx(Schedule()), 8, p, p);
}

void TEnc_Blowfish::DecodeBlock(void* block) {
    auto* p = static_cast<uint8_t*>(block);
    blowfish_decrypt(Ctx(Schedule()), 8, p, p);
}

}  // namespace crypto
