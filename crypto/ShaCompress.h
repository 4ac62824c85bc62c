// The SHA compression function, portable and with the x86 SHA extensions (internal).
#pragma once

#include <cstddef>
#include <cstdint>

namespace crypto::detail {

// Consecutive 64-byte blocks into the five state words. rotate selects the SHA-1 message
// schedule; without it the schedule is SHA-0's.
void ShaCompressPortable(uint32_t state[5], const uint8_t* blocks, size_t count, bool rotate);

// True when the processor has the SHA extensions that ShaCompressNi needs.
bool ShaNiAvailable();
void ShaCompressNi(uint32_t state[5], const uint8_t* blocks, size_t count, bool rotate);

}  // namespace crypto::detail
