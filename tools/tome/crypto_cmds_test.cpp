// The digest and cipher subcommands, run as the tome program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crypto/Enc_Twofish.h"
#include "tools/tome/ToolRunTestSupport.h"

namespace {

using tome_cli::test::ToolRun;

ToolRun Tome(const std::vector<std::string>& args) {
    return tome_cli::test::RunTome(args);
}

// Expected texts include the newline the tool prints after the digest. The second and third cases
// give the same output, which pins two rules: base64 (64) is the format when none is named, and
// hex 616263 is the same input as the text abc.
TEST(TomeDigest, PrintsDigestText) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    // The sha values are those of the original SHA, not SHA-1, whose digest of abc starts with
    // A9993E36. The crc32 case hashes the digits 1 to 9, whose usual check value is CBF43926; the
    // tool prints its bytes lowest first, hence 2639F4CB.
    const Case cases[] = {
        {{"digest", "sha", "abc", "--format", "16"}, "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880\n"},
        {{"digest", "sha", "abc"}, "AWS4qRTNKl50xPf/CCxNl/Ht+I=\n"},
        {{"digest", "sha", "--format", "64", "--hex", "616263"}, "AWS4qRTNKl50xPf/CCxNl/Ht+I=\n"},
        {{"digest", "md4", "abc", "--format", "16"}, "A448017AAF21D8525FC10AE87AA6729D\n"},
        {{"digest", "ripemd160", "", "--format", "16"}, "9C1185A5C5E9FC54612808977EE8F548B2258D31\n"},
        {{"digest", "crc32", "--hex", "313233343536373839", "--format", "16"}, "2639F4CB\n"},
        {{"digest", "xor32", "--hex", "01020304", "--format", "16"}, "23440000\n"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Tome(c.args);
        // The algorithm name, args[1], labels a failure, since all cases share this loop.
        EXPECT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1];
    }
}

// The tool's bytes are those of the library called the same way.
TEST(TomeCipher, EncodesAsTheLibraryAndDecodesBack) {
    // The 21 bytes 00 to 14 make one full 16-byte Twofish block and 5 bytes over, so the handling
    // of an incomplete last block is compared too.
    const std::string plainHex = "000102030405060708090a0b0c0d0e0f1011121314";
    std::string data;
    for (int i = 0; i <= 0x14; ++i)
        data.push_back(static_cast<char>(i));
    // No mode is set on this object, so the comparison relies on its starting mode being the one
    // that --mode 0 selects.
    crypto::TEnc_Twofish c;
    c.InitKey("pw");
    c.EncodeBuffer(data.data(), data.data(), data.size());
    std::string expected;
    // The loop variable is unsigned because a negative char would widen to ffffff9a, say, and be
    // cut to ff in the three-byte buffer.
    for (unsigned char ch : data) {
        char h[3];
        std::snprintf(h, sizeof h, "%02x", ch);
        expected += h;
    }
    const ToolRun enc = Tome({"cipher", "twofish", "--mode", "0", "--encode", "--password", "pw", plainHex});
    EXPECT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(enc.out, expected + "\n");
    // 70 77 are the character codes of pw, so both ways of giving the password must lead to the
    // same key.
    const ToolRun byHexPassword =
        Tome({"cipher", "twofish", "--mode", "0", "--encode", "--password-hex", "7077", plainHex});
    EXPECT_EQ(byHexPassword.out, enc.out);
    const ToolRun dec = Tome({"cipher", "twofish", "--mode", "0", "--decode", "--password", "pw", expected});
    EXPECT_EQ(dec.out, plainHex + "\n");
}

// The input is 18 bytes and GOST works on 8-byte blocks, so 8,0,8,2 cuts only at block ends. The
// empty chunk checks that a call with no data leaves the chain as it was.
TEST(TomeCipher, ChunksContinueTheChain) {
    const std::string hex = "00112233445566778899aabbccddeeff0011";
    for (const char* mode : {"0", "1", "2", "3", "4"}) {
        const ToolRun one = Tome({"cipher", "gost", "--mode", mode, "--encode", "--password", "k", hex});
        const ToolRun split = Tome(
            {"cipher", "gost", "--mode", mode, "--encode", "--password", "k", "--chunks", "8,0,8,2", hex});
        EXPECT_EQ(split.status, 0) << split.err;
        EXPECT_EQ(split.out, one.out) << "mode " << mode;
    }
    // A chunk that ends inside a block takes the tail rule there: the result differs.
    const ToolRun one = Tome({"cipher", "blowfish", "--mode", "1", "--encode", "--password", "k", hex});
    const ToolRun odd =
        Tome({"cipher", "blowfish", "--mode", "1", "--encode", "--password", "k", "--chunks", "5,13", hex});
    EXPECT_NE(odd.out, one.out);
}

TEST(Tome, BadArgumentsGiveOneUsageLineAndStatus2) {
    // Cases cover missing, unknown, conflicting and malformed arguments. Some are subtle: hex 0
    // has an odd number of digits, chunks 1,2 add up to 3 for a single byte of data, and 1,,0 adds
    // up correctly but has an empty entry.
    const std::vector<std::vector<std::string>> cases = {
        {"digest"},
        {"digest", "md5", "abc"},
        {"digest", "sha", "abc", "--format", "32"},
        {"digest", "sha", "abc", "--hex", "00"},
        {"digest", "sha", "--hex", "0"},
        {"digest", "sha", "--hex", "zz"},
        {"cipher", "aes", "--mode", "0", "--encode", "--password", "p", "00"},
        {"cipher", "gost", "--encode", "--password", "p", "00"},
        {"cipher", "gost", "--mode", "5", "--encode", "--password", "p", "00"},
        {"cipher", "gost", "--mode", "x", "--encode", "--password", "p", "00"},
        {"cipher", "gost", "--mode", "0", "--password", "p", "00"},
        {"cipher", "gost", "--mode", "0", "--encode", "--decode", "--password", "p", "00"},
        {"cipher", "gost", "--mode", "0", "--encode", "00"},
        {"cipher", "gost", "--mode", "0", "--encode", "--password", "p", "--password-hex", "00", "00"},
        {"cipher", "gost", "--mode", "0", "--encode", "--password", "p", "--chunks", "1,2", "00"},
        {"cipher", "gost", "--mode", "0", "--encode", "--password", "p", "--chunks", "1,,0", "00"},
        {"cipher", "gost", "--mode", "0", "--encode", "--password", "p"},
        {"cipher", "gost", "--mode", "0", "--encode", "--bogus", "--password", "p", "00"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        const ToolRun r = Tome(args);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(r.err.rfind("usage: ", 0), 0u) << shown << r.err;
        // Exactly one newline means the usage message stays on a single line, with nothing printed
        // after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
    }
}

TEST(Tome, HelpListsTheSubcommands) {
    const ToolRun r = Tome({"--help"});
    EXPECT_EQ(r.status, 0);
    // The spaces around the name make the search match a list entry and not the word inside a
    // usage text such as "tome digest".
    EXPECT_NE(r.out.find("  digest "), std::string::npos);
    EXPECT_NE(r.out.find("  cipher "), std::string::npos);
}

}  // namespace
