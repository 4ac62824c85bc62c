// The compression and encryption layer on its own.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "crypto/Enc_Blowfish.h"
#include "crypto/Hash_SHA.h"
#include "engine/TomeBytes.h"
#include "engine/TomeCompress.h"
#include "engine/TomeEncrypt.h"
#include "platform/dataset/DatabaseError.h"

using namespace tome;

namespace {

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Returns the text of the database error that the call raises, or an empty string when it raises
// nothing. Other exceptions pass through and fail the test.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const dataset::EDatabaseError& e) {
        return e.what();
    }
    return "";
}

TCompressMgr zlibMgr() {
    TCompressMgr m(nullptr);
    m.SetAlgoName("zlib");
    return m;
}

}  // namespace

TEST(TomeCompress, StoredForms) {
    TCompressMgr m = zlibMgr();
    // The old content must be replaced: an empty value is stored as nothing at all, without even a
    // length header.
    std::string out = "junk";
    m.EncodeStream("", out);
    EXPECT_TRUE(out.empty());
    m.EncodeStream("Q", out);
    // The header is a little-endian 32-bit length. Here it is -1: the negative sign marks one byte
    // stored as it is, without compression.
    EXPECT_EQ(out, std::string("\xFF\xFF\xFF\xFFQ", 5));

    const std::string text(10000, 'a');
    m.EncodeStream(text, out);
    // Hex 2710 is 10000, the unpacked length; positive because the value is stored compressed.
    EXPECT_EQ(out.substr(0, 4), std::string("\x10\x27\x00\x00", 4));
    // The rest is a plain zlib stream any inflater reads.
    std::string inflated(10000, '\0');
    uLongf len = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &len,
                         reinterpret_cast<const Bytef*>(out.data() + 4), out.size() - 4),
              Z_OK);
    EXPECT_EQ(inflated, text);

    const std::string noise = randomBytes(3000, 1);
    m.EncodeStream(noise, out);
    // Random bytes do not shrink, so they are stored raw behind the negated length.
    EXPECT_EQ(GetInt32(out.data()), -3000);
    EXPECT_EQ(out.substr(4), noise);

    for (const std::string& v : {std::string(), std::string("Q"), text, noise}) {
        // Starting from old content shows that decoding replaces its output, for the empty value
        // too.
        std::string enc, dec = "junk";
        m.EncodeStream(v, enc);
        m.DecodeStream(enc, dec);
        EXPECT_EQ(dec, v);
    }
}

// Values coded in one call and values long enough for the streamed path, each coded twice
// by one manager (its coder states are reused): any zlib inflater reads what it writes, and
// it reads what zlib writes at other levels.
TEST(TomeCompress, InterchangesWithZlibOnBothPaths) {
    TCompressMgr m = zlibMgr();
    std::string words;
    // Repeated phrases with a changing number compress well at each size, so the header holds the
    // positive length. The text grows to at least 3 MiB, the largest size cut from it below.
    for (int i = 0; words.size() < 3u << 20; ++i)
        words += "select " + std::to_string(i % 977) + " from note where ";
    for (size_t size : {size_t(8192), size_t(1) << 20, size_t(3) << 20}) {
        const std::string value = words.substr(0, size);
        // The second round runs on coder states left over from the first; a state that was not
        // reset would spoil its output.
        for (int round = 0; round < 2; ++round) {
            std::string enc, dec;
            m.EncodeStream(value, enc);
            ASSERT_EQ(GetInt32(enc.data()), static_cast<int32_t>(size));
            std::string inflated(size, '\0');
            uLongf len = inflated.size();
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &len,
                                 reinterpret_cast<const Bytef*>(enc.data() + 4), enc.size() - 4),
                      Z_OK);
            EXPECT_EQ(inflated, value) << size;
            m.DecodeStream(enc, dec);
            EXPECT_EQ(dec, value) << size;
        }
        for (int level : {1, 9}) {
            uLongf len = compressBound(size);
            // Room for the 4-byte header and the worst case of zlib. compress2 then sets the real
            // length, and the buffer is trimmed to it before decoding, so no unused bytes follow
            // the stream.
            std::string stored(4 + len, '\0');
            ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(stored.data() + 4), &len,
                                reinterpret_cast<const Bytef*>(value.data()), size, level),
                      Z_OK);
            stored.resize(4 + len);
            PutInt32(stored.data(), static_cast<int32_t>(size));
            std::string dec;
            m.DecodeStream(stored, dec);
            EXPECT_EQ(dec, value) << size << " at level " << level;
        }
    }
}

TEST(TomeCompress, DamagedValuesRaiseReadErrors) {
    TCompressMgr m = zlibMgr();
    std::string enc, dec;
    // The value has 10004 bytes. The last case below announces hex 4E20, which is 20000, so the
    // stream ends before the promised length is reached.
    m.EncodeStream(std::string(10000, 'a') + "tail", enc);
    const std::string cases[] = {
        enc.substr(0, 3),                                    // short header
        enc.substr(0, enc.size() - 6),                       // cut stream
        std::string("\xFF\xFF\xFF\x7F", 4) + enc.substr(4),  // announces 2 GiB
        std::string("\x20\x4E\x00\x00", 4) + enc.substr(4),  // announces more than it holds
    };
    for (const std::string& c : cases)
        EXPECT_EQ(messageOf([&] { m.DecodeStream(c, dec); }),
                  "Stream read error: a compressed value does not unpack to the length it announces");
}

TEST(TomeCompress, RegistryAndMissingAlgorithm) {
    // A manager with no algorithm chosen can be built, but fails as soon as it has to encode
    // something.
    TCompressMgr none(nullptr);
    std::string out;
    EXPECT_EQ(messageOf([&] { none.EncodeStream("x", out); }), "General error");
    EXPECT_EQ(messageOf([&] { none.SetAlgoName("lzw"); }), "Compression algorithm module 'lzw' not found");
    EXPECT_EQ(CompressAlgoNames().front().Name, "ZLIB");
    // Registering a class again renames its entry.
    TCompressAlgoClass zlib = FindCompressAlgo("ZLIB");
    RegisterCompressAlgo(zlib, "Deflate");
    EXPECT_EQ(FindCompressAlgo("deflate"), zlib);
    EXPECT_EQ(FindCompressAlgo("ZLIB"), nullptr);
    // The registry is shared by the whole process, so the name is put back for the other tests.
    // The size check after it shows that registering twice added no second entry.
    RegisterCompressAlgo(zlib, "ZLIB");
    EXPECT_EQ(CompressAlgoNames().size(), 1u);
}

TEST(TomeCompress, ProgressReachesTheOwnersEvents) {
    TTomeProgressEvents events;
    std::vector<int> seen;
    events.OnCompressProgress = [&](int p) { seen.push_back(p); };
    TCompressMgr m(&events);
    m.SetAlgoName("ZLIB");
    std::string out;
    m.EncodeStream(std::string(200000, 'b'), out);
    // Must stop the test here when nothing was reported, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    // Percentages may repeat but must not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(TomeEncrypt, EveryOperationStartsFromTheInitialVector) {
    // The spellings differ in case on purpose: algorithm names are matched without regard to it.
    for (const char* algo : {"Blowfish", "twofish", "GOST"}) {
        TEncryptMgr m(nullptr);
        m.SetAlgoName(algo);
        m.SetMode(0);
        m.SetPassword("pw");
        // 5000 bytes make one full chunk of 4096 and a rest of 904, so the stream form below has
        // to carry the cipher state across a chunk border.
        const std::string plain = randomBytes(5000, 2);
        std::string a(plain.size(), '\0'), b(plain.size(), '\0');
        m.EncodeBuffer(plain.data(), a.data(), a.size());
        m.EncodeBuffer(plain.data(), b.data(), b.size());
        // Equal output from two calls in a row shows that the second did not continue from the
        // state the first left behind.
        EXPECT_EQ(a, b) << algo;
        EXPECT_NE(a, plain);
        // Stream form in 4096-byte chunks equals one buffer operation.
        std::string s;
        m.EncodeStream(plain, s);
        EXPECT_EQ(s, a) << algo;
        std::string back;
        m.DecodeStream(s, back);
        EXPECT_EQ(back, plain) << algo;
        // Source and target are the same buffer: decoding in place must work.
        m.DecodeBuffer(a.data(), a.data(), a.size());
        EXPECT_EQ(a, plain) << algo;
    }
}

TEST(TomeEncrypt, BlocksPasswordsAndChecksums) {
    // 257 bytes are 32 Blowfish blocks of 8 and one byte over, so the incomplete last block is
    // covered too. The content is all zeros, which the decrypted result is compared with at the
    // end.
    std::string buf(257, '\0');
    EncryptBlock(buf.data(), buf.size(), "Blowfish", "pw", 0);
    // Equal to the cipher of the family keyed from the password, mode 0, from the vector.
    crypto::TEnc_Blowfish bf;
    bf.InitKey("pw");
    std::string direct(257, '\0');
    bf.EncodeBuffer(direct.data(), direct.data(), direct.size());
    EXPECT_EQ(buf, direct);
    // The lower-case name must select the same cipher as the spelling used for encrypting.
    DecryptBlock(buf.data(), buf.size(), "blowfish", "pw", 0);
    EXPECT_EQ(buf, std::string(257, '\0'));

    EXPECT_EQ(PasswordCheckValue("secret"),
              crypto::HashString(&crypto::HashClassOf<crypto::THash_SHA>, "secret"));
    EXPECT_LE(PasswordCheckValue("secret").size(), 28u);
    EXPECT_NE(PasswordCheckValue("secret"), PasswordCheckValue("Secret"));
    // This is the standard CRC-32 check value for the text "123456789".
    EXPECT_EQ(ValueChecksum("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(ValueChecksum("", 0), 0u);

    TEncryptMgr none(nullptr);
    // A password cannot be set before an algorithm is chosen.
    EXPECT_EQ(messageOf([&] { none.SetPassword("x"); }), "General error");
    EXPECT_EQ(messageOf([&] { none.SetAlgoName("DES"); }), "Encryption algorithm module 'DES' not found");
    ASSERT_EQ(EncryptAlgoNames().size(), 3u);
    // The list shows the registered spelling, although "GOST" finds the same entry.
    EXPECT_EQ(EncryptAlgoNames()[2].Name, "Gost");
}
