/*
 * Tests the shared cipher life cycle and the chaining modes through Blowfish, Twofish and GOST.
 * Expected values are mostly rebuilt from single EncodeBlock calls, which bypass the chain, and
 * then compared with what the buffer methods produce. The register keeps moving between buffer
 * calls, so tests call Done wherever a message must start again from the vector.
 */
#include "crypto/EncryptBase.h"

#include <gtest/gtest.h>

#include <functional>

#include "crypto/Enc_Blowfish.h"
#include "crypto/Enc_Gost.h"
#include "crypto/Enc_Twofish.h"
#include "crypto/Hash_SHA.h"
#include "crypto/TestBytes.h"

namespace crypto {
namespace {

using test::Bytes;
using test::ToHex;

// Advances the chain of c, so a following call continues it unless Done comes between.
Bytes Encode(TEncrypt& c, const Bytes& in) {
    Bytes out(in.size());
    c.EncodeBuffer(in.data(), out.data(), in.size());
    return out;
}

Bytes Decode(TEncrypt& c, const Bytes& in) {
    Bytes out(in.size());
    c.DecodeBuffer(in.data(), out.data(), in.size());
    return out;
}

// Raw block encryption without chaining; b is taken by value, so the caller's bytes stay
// unchanged.
Bytes Block(TEncrypt& c, Bytes b) {
    c.EncodeBlock(b.data());
    return b;
}

Bytes XorOf(const Bytes& a, const Bytes& b) {
    Bytes r(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        r[i] = a[i] ^ b[i];
    return r;
}

Bytes Part(const Bytes& b, size_t from, size_t n) {
    return Bytes(b.begin() + from, b.begin() + from + n);
}

// A name other than Blowfish or Twofish yields GOST. The mode is set after InitKey, so key setup
// runs in the default mode whatever mode is tested.
std::unique_ptr<TEncrypt> Keyed(const std::string& cipher, uint8_t mode) {
    std::unique_ptr<TEncrypt> c;
    if (cipher == "Blowfish")
        c = std::make_unique<TEnc_Blowfish>();
    else if (cipher == "Twofish")
        c = std::make_unique<TEnc_Twofish>();
    else
        c = std::make_unique<TEnc_Gost>();
    c->InitKey("secret");
    c->SetMode(mode);
    return c;
}

TEST(Encrypt, WithoutKeyRaisesCode3AndWritesNothing) {
    TEnc_Twofish c;
    // The 0xAB filling makes a write to the output visible.
    Bytes out(16, 0xAB);
    const Bytes in(16, 1);
    for (bool decode : {false, true}) {
        try {
            if (decode)
                c.DecodeBuffer(in.data(), out.data(), in.size());
            else
                c.EncodeBuffer(in.data(), out.data(), in.size());
            // Reached only when the call did not throw.
            ADD_FAILURE() << "no exception";
        } catch (const EEncryptException& e) {
            EXPECT_EQ(e.Code(), 3);
            EXPECT_STREQ(e.what(), "TEnc_Twofish is not initialized call Init() or InitKey() before.");
        }
        EXPECT_EQ(out, Bytes(16, 0xAB));
    }
    // Protect takes the key away again.
    c.InitKey("x");
    // After Protect the buffer methods must refuse to work again, and vector and register must
    // show the all-ones filling.
    c.Protect();
    EXPECT_FALSE(c.Initialized());
    EXPECT_THROW(c.EncodeBuffer(in.data(), out.data(), in.size()), EEncryptException);
    EXPECT_EQ(ToHex(c.InitVector(), 16), std::string(32, 'F'));
    EXPECT_EQ(ToHex(c.Feedback(), 16), std::string(32, 'F'));
}

// Key = first 20 bytes of the password's SHA-0 digest; vector = E(all-ones block).
TEST(Encrypt, InitKeyDerivesKeyAndVectorFromSha0) {
    uint8_t digest[20];
    HashString(HashClassOf<THash_SHA>, "secret", digest);
    TEnc_Blowfish byPassword, byBytes;
    byPassword.InitKey("secret");
    // The same key is given as raw bytes, so a difference would point at the password path.
    byBytes.Init(digest, 20);
    EXPECT_EQ(ToHex(byPassword.InitVector(), 8), ToHex(byBytes.InitVector(), 8));
    EXPECT_EQ(ToHex(byPassword.InitVector(), 8), ToHex(Block(byBytes, Bytes(8, 0xFF))));
    // The chain starts at the vector although the digest was encrypted in between.
    EXPECT_EQ(ToHex(byPassword.Feedback(), 8), ToHex(byPassword.InitVector(), 8));
    // Only the password path sets this flag; Init with raw bytes leaves it clear.
    EXPECT_EQ(byPassword.Flags() & TEncrypt::kFlagPasswordKey, TEncrypt::kFlagPasswordKey);
    EXPECT_EQ(byBytes.Flags() & TEncrypt::kFlagPasswordKey, 0u);
    // The hash object keeps no plain digest.
    EXPECT_NE(ToHex(byPassword.Hash().Digest(), 20), ToHex(digest, 20));
    // No salt, no random vector.
    TEnc_Blowfish again;
    again.InitKey("secret");
    const Bytes text = test::FromText("same text, same bytes");
    // Two objects with the same password must encrypt equally, partial tail included: 21 bytes are
    // two blocks and 5 more.
    EXPECT_EQ(Encode(byPassword, text), Encode(again, text));
}

TEST(Encrypt, GivenInitVectorIsUsed) {
    const Bytes iv = test::Pattern(8, 2);
    TEnc_Gost c;
    // A supplied vector is taken as it is, without encrypting it, and the register starts from it.
    c.InitKey("pw", iv.data());
    EXPECT_EQ(ToHex(c.InitVector(), 8), ToHex(iv));
    EXPECT_EQ(ToHex(c.Feedback(), 8), ToHex(iv));
}

TEST(Encrypt, KeyLengthIsClamped) {
    const Bytes key = test::Pattern(64, 8);
    TEnc_Gost negative, empty, longKey, cut;
    // A negative length must act like an empty key, and 64 bytes like the first 32.
    negative.Init(key.data(), -5);
    empty.Init(key.data(), 0);
    longKey.Init(key.data(), 64);
    cut.Init(key.data(), 32);
    const Bytes block(8, 0x5A);
    EXPECT_EQ(Block(negative, block), Block(empty, block));
    EXPECT_EQ(Block(longKey, block), Block(cut, block));
}

TEST(Modes, DoubleChainingAndCbcAgreeOnTheFirstBlockOnly) {
    auto m0 = Keyed("Blowfish", cmDoubleCBC), m1 = Keyed("Blowfish", cmCBC);
    const Bytes plain = test::Pattern(24, 3);
    const Bytes c0 = Encode(*m0, plain), c1 = Encode(*m1, plain);
    // Both modes start with F equal to the vector, so the first blocks agree; from then on the
    // registers differ.
    EXPECT_EQ(Part(c0, 0, 8), Part(c1, 0, 8));
    EXPECT_NE(Part(c0, 8, 8), Part(c1, 8, 8));
    // The definitions, block by block: mode 0 chains C ^ F, mode 1 chains C.
    const Bytes iv(m0->InitVector(), m0->InitVector() + 8);
    // m0 serves as the plain block function for both modes, since both objects have the same key
    // and a single block ignores the mode.
    const Bytes e1 = Block(*m0, XorOf(Part(plain, 0, 8), iv));
    const Bytes f0 = XorOf(e1, iv);
    EXPECT_EQ(Part(c0, 8, 8), Block(*m0, XorOf(Part(plain, 8, 8), f0)));
    EXPECT_EQ(Part(c1, 8, 8), Block(*m0, XorOf(Part(plain, 8, 8), e1)));
}

TEST(Modes, FiveByteTailIsXoredWithTheEncryptedVector) {
    auto c = Keyed("Blowfish", cmDoubleCBC);
    const Bytes plain = test::FromText("hello");
    // The inner call yields the vector, which is E of the all-ones block; the outer call encrypts
    // it into the key stream.
    const Bytes keyStream = Block(*c, Block(*c, Bytes(8, 0xFF)));
    EXPECT_EQ(Encode(*c, plain), XorOf(plain, Part(keyStream, 0, 5)));
    // Mode 0 chains the tail's key stream into the register; mode 1 leaves it.
    const Bytes iv(c->InitVector(), c->InitVector() + 8);
    // The whole 8-byte key stream enters the register even though only 5 bytes of it were used.
    EXPECT_EQ(ToHex(c->Feedback(), 8), ToHex(XorOf(keyStream, iv)));
    auto cbc = Keyed("Blowfish", cmCBC);
    Encode(*cbc, plain);
    EXPECT_EQ(ToHex(cbc->Feedback(), 8), ToHex(iv));
    // The tail has changed the register in mode 0, so encoding and decoding each need a rewind
    // first.
    c->Done();
    const Bytes cipher = Encode(*c, plain);
    c->Done();
    EXPECT_EQ(Decode(*c, cipher), plain);
}

TEST(Modes, EcbLeavesThePartialTailPlain) {
    auto c = Keyed("Blowfish", cmECB);
    // 12 bytes are one 8-byte block and a tail of 4.
    const Bytes plain = test::Pattern(12, 4);
    const Bytes cipher = Encode(*c, plain);
    EXPECT_EQ(Part(cipher, 0, 8), Block(*c, Part(plain, 0, 8)));
    EXPECT_EQ(Part(cipher, 8, 4), Part(plain, 8, 4));
    // No Done is needed here, as this mode leaves the register alone.
    EXPECT_EQ(Decode(*c, cipher), plain);
}

// First two bytes of the 8-bit modes against their definitions.
TEST(Modes, EightBitFeedbackModes) {
    const Bytes plain = test::FromText("AB");
    for (uint8_t mode : {cmCFB8, cmOFB8}) {
        auto c = Keyed("Gost", mode);
        const Bytes iv(c->InitVector(), c->InitVector() + 8);
        // The first key stream byte is byte 0 of the encrypted vector.
        const Bytes t0 = Block(*c, iv);
        const uint8_t c0 = plain[0] ^ t0[0];
        // The register for the second byte is the vector without its first byte, with the
        // ciphertext byte (CFB) or the key stream byte (OFB) appended.
        Bytes f1(iv.begin() + 1, iv.end());
        f1.push_back(mode == cmCFB8 ? c0 : t0[0]);
        const uint8_t c1 = plain[1] ^ Block(*c, f1)[0];
        EXPECT_EQ(Encode(*c, plain), (Bytes{c0, c1})) << int(mode);
    }
}

TEST(Modes, UnknownModeCopiesTheData) {
    // 9 is not a defined mode, so both directions must return the input.
    auto c = Keyed("Twofish", 9);
    const Bytes plain = test::Pattern(40, 6);
    EXPECT_EQ(Encode(*c, plain), plain);
    EXPECT_EQ(Decode(*c, plain), plain);
}

// Every cipher and mode: round trip in place and out of place, and a buffer split into
// consecutive calls (whole blocks in all but the last) gives the bytes of one call.
TEST(Modes, RoundTripAndSplitCallsForEveryCipherAndMode) {
    for (const char* cipher : {"Blowfish", "Twofish", "Gost"}) {
        for (uint8_t mode = 0; mode <= 4; ++mode) {
            SCOPED_TRACE(std::string(cipher) + " mode " + std::to_string(mode));
            auto c = Keyed(cipher, mode);
            const size_t b = c->BlockSize();
            // Empty input, a lone tail, exact blocks and blocks with a tail: for 8-byte blocks the
            // lengths are 0, 1, 7, 8, 9 and 29.
            for (size_t len : {size_t{0}, size_t{1}, b - 1, b, b + 1, 3 * b + 5}) {
                const Bytes plain = test::Pattern(len, static_cast<uint32_t>(len));
                const Bytes cipherText = Encode(*c, plain);
                // Decoding must start from the same register state as encoding did.
                c->Done();
                EXPECT_EQ(Decode(*c, cipherText), plain) << len;
                c->Done();
                Bytes inPlace = plain;
                // Source and destination are the same buffer, which catches a loop that overwrites
                // input it still needs.
                c->EncodeBuffer(inPlace.data(), inPlace.data(), len);
                c->Done();
                EXPECT_EQ(inPlace, cipherText) << len;
                c->DecodeBuffer(inPlace.data(), inPlace.data(), len);
                c->Done();
                EXPECT_EQ(inPlace, plain) << len;
            }
            const Bytes plain = test::Pattern(5 * b + 3, 11);
            const Bytes whole = Encode(*c, plain);
            c->Done();
            Bytes pieces(plain.size());
            // With 8-byte blocks the pieces are 8, 16 and 19 bytes. Cuts stay on block boundaries
            // because in modes 0 and 1 a partial block is treated as a tail, and in ECB it stays
            // plain.
            const size_t cuts[] = {0, b, 3 * b, plain.size()};
            for (int i = 0; i < 3; ++i)
                c->EncodeBuffer(plain.data() + cuts[i], pieces.data() + cuts[i], cuts[i + 1] - cuts[i]);
            EXPECT_EQ(pieces, whole);
            c->Done();
            // Decoding uses the same cuts on ciphertext made in one call, so split decoding is
            // checked apart from split encoding.
            for (int i = 0; i < 3; ++i)
                c->DecodeBuffer(whole.data() + cuts[i], pieces.data() + cuts[i], cuts[i + 1] - cuts[i]);
            EXPECT_EQ(pieces, plain);
            c->Done();
        }
    }
}

TEST(Modes, ChainCarriesOverUntilDone) {
    auto c = Keyed("Twofish", cmDoubleCBC);
    const Bytes plain(16, 7);
    const Bytes first = Encode(*c, plain);
    // The second call starts from the register left by the first, so equal plaintext gives
    // different ciphertext; after Done the first result returns.
    EXPECT_NE(Encode(*c, plain), first);
    c->Done();
    EXPECT_EQ(Encode(*c, plain), first);
}

}  // namespace
}  // namespace crypto
