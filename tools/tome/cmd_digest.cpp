// tome digest: the text form of a digest of some text or bytes.
#include <cstdio>
#include <memory>

#include "args.h"
#include "commands.h"
#include "crypto/Hash_CheckSum.h"
#include "crypto/Hash_SHA.h"

namespace tome_cli {

namespace {

std::unique_ptr<crypto::THash> HashNamed(const std::string& name) {
    if (name == "sha")
        return std::make_unique<crypto::THash_SHA>();
    if (name == "md4")
        return std::make_unique<crypto::THash_MD4>();
    if (name == "ripemd160")
        return std::make_unique<crypto::THash_RipeMD160>();
    if (name == "crc32")
        return std::make_unique<crypto::THash_CRC32>();
    if (name == "xor32")
        return std::make_unique<crypto::THash_XOR32>();
    throw UsageError("unknown algorithm '" + name + "' (sha, md4, ripemd160, crc32, xor32)");
}

}  // namespace

int runDigest(const CommandArgs& argv) {
    Args args(argv, {"format", "hex"}, {});
    const auto hex = args.value("hex");
    // With --hex the data comes from the option and only the algorithm is positional; otherwise
    // the text to digest is the second positional.
    args.requirePositional(hex ? 1 : 2, hex ? 1 : 2);
    std::unique_ptr<crypto::THash> hash = HashNamed(args.at(0));
    const std::string format = args.value("format", "0");
    // Comparing with the three texts first means that the stoi below cannot fail, and that forms
    // such as "016" are refused.
    if (format != "0" && format != "16" && format != "64")
        throw UsageError("--format must be 16, 64 or 0");
    // A positional text is hashed as the bytes received, without the conversion to code page 936
    // that the database commands apply.
    const std::string data = hex ? hexToBytes(*hex) : args.at(1);
    // The order matters: Init starts the state, Update feeds it, and the digest text is read only
    // after Final has completed it.
    hash->Init();
    hash->Update(data.data(), data.size());
    hash->Final();
    std::printf("%s\n", hash->DigestText(std::stoi(format)).c_str());
    return 0;
}

}  // namespace tome_cli
