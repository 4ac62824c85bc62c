/*
 * Encrypts and decrypts strings and buffers with a cipher chosen by name, and computes password
 * hashes and checksums. A registry maps names to factories; TEncryptMgr creates the chosen
 * algorithm, gives it mode and password, and runs each operation through withReset, from where it
 * passes to the algorithm and on to its cipher. The algorithm must be selected before mode and
 * password, as both go straight to it. The cipher keeps state between calls, so each manager
 * operation ends by rewinding it.
 */
#include "engine/TomeEncrypt.h"

#include <string.h>

#include <algorithm>

#include "crypto/Enc_Blowfish.h"
#include "crypto/Enc_Gost.h"
#include "crypto/Enc_Twofish.h"
#include "crypto/Hash_CheckSum.h"
#include "crypto/Hash_SHA.h"
#include "engine/TomeNames.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

namespace {
// Piece size for whole strings; it is also the size of the stack buffer and the step between
// progress reports.
constexpr size_t kChunk = 4096;

// Gives each algorithm class a plain function with one signature, so that the registry can store
// it and NewChain can call it without knowing the type.
template <class Algo>
std::unique_ptr<TEncryptAlgo> make(const TTomeProgressEvents* owner) {
    return std::make_unique<Algo>(owner);
}

// Built on first use, so registrations made during static initialisation elsewhere find it ready.
TAlgoRegistry<TEncryptAlgo>& registry() {
    static TAlgoRegistry<TEncryptAlgo> r({{"Blowfish", &make<TEncAlgo_Blowfish>},
                                          {"Twofish", &make<TEncAlgo_Twofish>},
                                          {"Gost", &make<TEncAlgo_Gost>}});
    return r;
}
}  // namespace

// Works through the string in pieces, in place in the work buffer: 10000 bytes go as 4096, 4096
// and 1808. The cipher is not rewound between pieces, so its state runs on across them. The result
// is built apart and moved to dest at the end, so source and dest may be the same string and a
// failure leaves dest as it was. Empty input reports 0 twice and gives an empty result.
void TEncryptAlgo::processStream(const std::string& source, std::string& dest, bool decode) {
    const size_t size = source.size();
    std::string out(size, '\0');
    char work[kChunk];
    auto report = [&](int p) { decode ? reportDecode(p) : reportEncode(p); };
    report(0);
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(kChunk, size - done);
        std::copy_n(source.data() + done, n, work);
        if (decode)
            DecodeBuffer(work, work, n);
        else
            EncodeBuffer(work, work, n);
        std::copy_n(work, n, out.data() + done);
        done += n;
        report(ProgressPercent(done, size));
    }
    report(0);
    std::fill_n(work, kChunk, 0);
    dest = std::move(out);
}

void TEncryptAlgo::EncodeStream(const std::string& source, std::string& dest) {
    processStream(source, dest, false);
}

void TEncryptAlgo::DecodeStream(const std::string& source, std::string& dest) {
    processStream(source, dest, true);
}

// Takes ownership of the cipher; the subclasses below differ only in the one they pass in.
TEncAlgo_Base::TEncAlgo_Base(const TTomeProgressEvents* owner, std::unique_ptr<crypto::TEncrypt> cipher)
    : TEncryptAlgo(owner), cipher_(std::move(cipher)) {}

void TEncAlgo_Base::EncodeBuffer(const void* source, void* dest, size_t length) {
    cipher_->EncodeBuffer(source, dest, length);
}

void TEncAlgo_Base::DecodeBuffer(const void* source, void* dest, size_t length) {
    cipher_->DecodeBuffer(source, dest, length);
}

TEncAlgo_Blowfish::TEncAlgo_Blowfish(const TTomeProgressEvents* owner)
    : TEncAlgo_Base(owner, std::make_unique<crypto::TEnc_Blowfish>()) {}
TEncAlgo_Twofish::TEncAlgo_Twofish(const TTomeProgressEvents* owner)
    : TEncAlgo_Base(owner, std::make_unique<crypto::TEnc_Twofish>()) {}
TEncAlgo_Gost::TEncAlgo_Gost(const TTomeProgressEvents* owner)
    : TEncAlgo_Base(owner, std::make_unique<crypto::TEnc_Gost>()) {}

const std::vector<TEncryptAlgoEntry>& EncryptAlgoNames() {
    return registry().Entries();
}

void RegisterEncryptAlgo(TEncryptAlgoClass algoClass, const std::string& name) {
    registry().Register(algoClass, name);
}

TEncryptAlgoClass FindEncryptAlgo(const std::string& name) {
    return registry().Find(name);
}

void TEncryptMgr::SetAlgoName(const std::string& name) {
    TEncryptAlgoClass cls = FindEncryptAlgo(name);
    // Raised before anything is selected, so an unknown name leaves the current algorithm in
    // place.
    if (!cls)
        dataset::DatabaseErrorFmt("Encryption algorithm module '%s' not found", name);
    selectAlgo(cls, &TTomeProgressEvents::OnEncryptProgress, &TTomeProgressEvents::OnDecryptProgress);
}

void TEncryptMgr::SetMode(uint8_t mode) {
    algo().SetMode(mode);
}

// The algorithm gets the password first, so if it refuses, the stored copy is unchanged. The old
// copy is wiped before it is replaced; the new one is kept for NewChain.
void TEncryptMgr::SetPassword(const std::string& password) {
    algo().SetPassword(password);
    explicit_bzero(password_.data(), password_.size());
    password_ = password;
    keyed_ = true;
}

TEncryptMgr::~TEncryptMgr() {
    explicit_bzero(password_.data(), password_.size());
}

// Makes a separate algorithm with the same class, mode and password but its own cipher state, so
// using it does not disturb this manager's. It has no progress owner and therefore a null one is
// passed. Returns null while no algorithm is selected.
std::unique_ptr<TEncryptAlgo> TEncryptMgr::NewChain() const {
    if (!algo_ || !algoClass_)
        return nullptr;
    std::unique_ptr<TEncryptAlgo> chain = algoClass_(nullptr);
    chain->SetMode(algo_->GetMode());
    // Tests the flag and not the text, so a password that was set but is empty is still passed on.
    if (keyed_)
        chain->SetPassword(password_);
    return chain;
}

namespace {
// Every operation starts from the initial vector: rewind after it, also when it fails.
// Encrypted data met before the password was accepted is refused as access without it.
template <class Op>
void withReset(TEncryptAlgo& a, Op op) {
    try {
        op(a);
    } catch (const crypto::EEncryptException&) {
        // Rewinds before raising, so the next operation does not start from half-advanced state.
        a.Done();
        dataset::DatabaseError("Access denied");
    } catch (...) {
        a.Done();
        throw;
    }
    a.Done();
}
}  // namespace

void TEncryptMgr::EncodeStream(const std::string& source, std::string& dest) {
    withReset(algo(), [&](TEncryptAlgo& a) { a.EncodeStream(source, dest); });
}
void TEncryptMgr::DecodeStream(const std::string& source, std::string& dest) {
    withReset(algo(), [&](TEncryptAlgo& a) { a.DecodeStream(source, dest); });
}
void TEncryptMgr::EncodeBuffer(const void* source, void* dest, size_t length) {
    withReset(algo(), [&](TEncryptAlgo& a) { a.EncodeBuffer(source, dest, length); });
}
void TEncryptMgr::DecodeBuffer(const void* source, void* dest, size_t length) {
    withReset(algo(), [&](TEncryptAlgo& a) { a.DecodeBuffer(source, dest, length); });
}

namespace {
// Transforms the buffer in place with a manager made for this one call, so nothing carries over
// between blocks and the password copy is wiped when it goes. An unknown algorithm name raises
// before the buffer is touched.
void transformBlock(void* buffer, size_t length, const std::string& algoName, const std::string& password,
                    uint8_t mode, bool decode) {
    TEncryptMgr mgr(nullptr);
    mgr.SetAlgoName(algoName);
    mgr.SetMode(mode);
    mgr.SetPassword(password);
    if (decode)
        mgr.DecodeBuffer(buffer, buffer, length);
    else
        mgr.EncodeBuffer(buffer, buffer, length);
}
}  // namespace

void EncryptBlock(void* buffer, size_t length, const std::string& algoName, const std::string& password,
                  uint8_t mode) {
    transformBlock(buffer, length, algoName, password, mode, false);
}

void DecryptBlock(void* buffer, size_t length, const std::string& algoName, const std::string& password,
                  uint8_t mode) {
    transformBlock(buffer, length, algoName, password, mode, true);
}

// Hashes the password with SHA, so passwords can be compared through this value; equal passwords
// give equal values.
std::string PasswordCheckValue(const std::string& password) {
    return crypto::HashString(&crypto::HashClassOf<crypto::THash_SHA>, password);
}

// CRC32 of the buffer. The value is read only after Final, which completes the sum.
uint32_t ValueChecksum(const void* buffer, size_t length) {
    crypto::THash_CRC32 crc;
    crc.Init();
    crc.Update(buffer, length);
    crc.Final();
    return crc.Value();
}

}  // namespace tome
