// The block check shared by the cipher tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "crypto/EncryptBase.h"
#include "crypto/TestBytes.h"

namespace crypto::test {

// Keys `cipher` with the first `keyLength` bytes of `key`, encrypts one block and checks
// that decrypting gives the block back; the encrypted block in hex.
inline std::string EncryptBlock(TEncrypt& cipher, const Bytes& key, int keyLength, const std::string& blockHex) {
    cipher.Init(key.data(), keyLength);
    Bytes block = FromHex(blockHex);
    cipher.EncodeBlock(block.data());
    const std::string out = ToHex(block);
    cipher.DecodeBlock(block.data());
    EXPECT_EQ(ToHex(block), blockHex);
    return out;
}

}  // namespace crypto::test
