// tome cipher: one cipher of the engine over some bytes, under a password, in one of the
// five modes; optionally as consecutive calls over pieces, to show how the chain carries.
#include <cstdio>
#include <memory>
#include <vector>

#include "args.h"
#include "commands.h"
#include "crypto/Enc_Blowfish.h"
#include "crypto/Enc_Gost.h"
#include "crypto/Enc_Twofish.h"

namespace tome_cli {

namespace {

std::unique_ptr<crypto::TEncrypt> CipherNamed(const std::string& name) {
    if (name == "blowfish")
        return std::make_unique<crypto::TEnc_Blowfish>();
    if (name == "twofish")
        return std::make_unique<crypto::TEnc_Twofish>();
    if (name == "gost")
        return std::make_unique<crypto::TEnc_Gost>();
    throw UsageError("unknown algorithm '" + name + "' (blowfish, twofish, gost)");
}

size_t ParseCount(const std::string& text, const char* what) {
    // Nine digits keep the value at or below 999999999, so stoul cannot overflow. The character
    // test also refuses signs and leading blanks, which stoul itself would accept.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError(std::string(what) + " must be a decimal number: '" + text + "'");
    return std::stoul(text);
}

// "N1,N2,..." piece lengths that together cover exactly total bytes.
std::vector<size_t> ParseChunks(const std::string& text, size_t total) {
    std::vector<size_t> chunks;
    size_t sum = 0;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        // For the last piece comma is npos, and the huge count makes substr run to the end of the
        // text. An empty piece, as in "4,,4", is refused by ParseCount.
        chunks.push_back(ParseCount(text.substr(start, comma - start), "--chunks"));
        sum += chunks.back();
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The exact total keeps each offset in runCipher inside the buffer: for 16 bytes "8,4,4"
    // passes and "8,4" is refused.
    if (sum != total)
        throw UsageError("--chunks add up to " + std::to_string(sum) + " bytes, the input has " +
                         std::to_string(total));
    return chunks;
}

}  // namespace

int runCipher(const CommandArgs& argv) {
    Args args(argv, {"mode", "password", "password-hex", "chunks"}, {"encode", "decode"});
    args.requirePositional(2, 2);
    std::unique_ptr<crypto::TEncrypt> cipher = CipherNamed(args.at(0));
    const auto mode = args.value("mode");
    if (!mode)
        throw UsageError("--mode is required");
    const size_t modeValue = ParseCount(*mode, "--mode");
    if (modeValue > 4)
        throw UsageError("--mode must be 0 to 4");
    // Equal answers mean that both options were given or neither, so one comparison refuses both
    // cases. The password test below works the same way, and the dereferences after it rely on it.
    if (args.has("encode") == args.has("decode"))
        throw UsageError("give one of --encode and --decode");
    if (args.has("password") == args.has("password-hex"))
        throw UsageError("give one of --password and --password-hex");
    const std::string password =
        args.has("password") ? *args.value("password") : hexToBytes(*args.value("password-hex"));
    std::string data = hexToBytes(args.at(1));
    const auto chunksText = args.value("chunks");
    const std::vector<size_t> chunks =
        chunksText ? ParseChunks(*chunksText, data.size()) : std::vector<size_t>{data.size()};

    // Key and mode are set once, ahead of the loop. Setting them again between pieces would start
    // the chain afresh and hide what consecutive calls carry over.
    cipher->InitKey(password);
    cipher->SetMode(static_cast<uint8_t>(modeValue));
    const bool encode = args.has("encode");
    size_t offset = 0;
    for (size_t n : chunks) {
        char* p = data.data() + offset;
        // Source and destination are the same pointer, so each piece is replaced in place and data
        // holds the whole result after the loop. Without --chunks there is one piece of the full
        // length.
        if (encode)
            cipher->EncodeBuffer(p, p, n);
        else
            cipher->DecodeBuffer(p, p, n);
        offset += n;
    }
    std::printf("%s\n", bytesToHex(data).c_str());
    return 0;
}

}  // namespace tome_cli
