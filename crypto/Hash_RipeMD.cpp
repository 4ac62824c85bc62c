#include "crypto/Hash_RipeMD.h"

#include <nettle/ripemd160.h>

#include <cstring>

namespace crypto {

void THash_RipeMD160::InitState() {
    state_[0] = 0x67452301;
    state_[1] = 0xEFCDAB89;
    state_[2] = 0x98BADCFE;
    state_[3] = 0x10325476;
    state_[4] = 0xC3D2E1F0;
}

// Nettle's context runs the compression when handed exactly one block at index 0.
void THash_RipeMD160::Transform(const void* block) {
    ripemd160_ctx ctx{};
    std::memcpy(ctx.state, state_, sizeof ctx.state);
    ripemd160_update(&ctx, 64, static_cast<const uint8_t*>(block));
    std::memcpy(state_, ctx.state, sizeof ctx.state);
}

}  // namespace crypto
