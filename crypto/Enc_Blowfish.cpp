#include "crypto/Enc_Blowfish.h"

#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <string.h>

#include <algorithm>
#include <cstring>

namespace crypto {

static_assert(sizeof(blowfish_ctx) == 4168, "Blowfish schedule is four S-boxes and 18 subkeys");

namespace {
blowfish_ctx* Ctx(uint8_t* schedule) {
    return reinterpret_cast<blowfish_ctx*>(schedule);
}

uint64_t Load(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void Store(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}

constexpr size_t kDecodeRun = 512;  // bytes decrypted in one call before the chain is applied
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

// Mode 1 is CBC as Nettle runs it; mode 0 has the same dependency from block to block,
// with the register taking C ^ F.
void TEnc_Blowfish::EncodeChain(const uint8_t* in, uint8_t* out, size_t whole) {
    blowfish_ctx* ctx = Ctx(Schedule());
    uint8_t* feedback = FeedbackRegister();
    if (Mode() == cmCBC) {
        cbc_encrypt(ctx, reinterpret_cast<nettle_cipher_func*>(blowfish_encrypt), 8, feedback, whole, out,
                    in);
        return;
    }
    uint64_t f = Load(feedback);
    for (size_t i = 0; i < whole; i += 8) {
        Store(out + i, Load(in + i) ^ f);
        blowfish_encrypt(ctx, 8, out + i, out + i);
        f ^= Load(out + i);
    }
    Store(feedback, f);
}

// Decoding needs no chain before the block cipher: runs of blocks are decrypted in one
// call, then each block is XORed with the register, which follows the ciphertext.
void TEnc_Blowfish::DecodeChain(const uint8_t* in, uint8_t* out, size_t whole) {
    blowfish_ctx* ctx = Ctx(Schedule());
    uint8_t* feedback = FeedbackRegister();
    const bool doubleChain = Mode() == cmDoubleCBC;
    uint8_t cipher[kDecodeRun];
    uint64_t f = Load(feedback);
    for (size_t done = 0; done < whole;) {
        const size_t run = std::min(kDecodeRun, whole - done);
        std::memcpy(cipher, in + done, run);
        blowfish_decrypt(ctx, run, out + done, cipher);
        for (size_t i = 0; i < run; i += 8) {
            const uint64_t c = Load(cipher + i);
            Store(out + done + i, Load(out + done + i) ^ f);
            f = doubleChain ? f ^ c : c;
        }
        done += run;
    }
    Store(feedback, f);
    explicit_bzero(cipher, sizeof cipher);
}

}  // namespace crypto
