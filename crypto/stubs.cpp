// Temporary bodies until the algorithms land.
#include <stdexcept>

#include "crypto/Enc_Blowfish.h"
#include "crypto/Enc_Gost.h"
#include "crypto/Enc_Twofish.h"
#include "crypto/Hash_CheckSum.h"
#include "crypto/Hash_SHA.h"

namespace crypto {
namespace {
// Because it is marked as not returning, the bodies below that promise a value or a reference can
// end with this call and need no return statement.
[[noreturn]] void todo() {
    throw std::logic_error("not implemented yet");
}
}  // namespace

void THash::Transform(const void*) {
    todo();
}
std::string THash::DigestText(int) const {
    todo();
}
std::string DigestTextOf(const void*, size_t, int) {
    todo();
}
std::string HashString(HashClass, std::string_view, void*) {
    todo();
}
std::vector<uint8_t> HashBuffer(HashClass, const void*, size_t) {
    todo();
}
// Constructor and destructor are empty rather than throwing, so an object can be created and
// destroyed; the exception comes with the first call to a method such as Init.
THash_MD4::THash_MD4() {}
THash_MD4::~THash_MD4() {}
void THash_MD4::Init() {
    todo();
}
void THash_MD4::Update(const void*, size_t) {
    todo();
}
void THash_MD4::Final() {
    todo();
}
void THash_MD4::Transform(const void*) {
    todo();
}
void THash_MD4::InitState() {
    todo();
}
void THash_RipeMD160::Transform(const void*) {
    todo();
}
void THash_RipeMD160::InitState() {
    todo();
}
void THash_SHA::Transform(const void*) {
    todo();
}
void THash_SHA::InitState() {
    todo();
}
void THash_XOR32::Init() {
    todo();
}
void THash_XOR32::Update(const void*, size_t) {
    todo();
}
void THash_XOR32::Final() {
    todo();
}
uint8_t* THash_XOR32::Digest() {
    todo();
}
void THash_CRC32::Init() {
    todo();
}
void THash_CRC32::Update(const void*, size_t) {
    todo();
}
void THash_CRC32::Final() {
    todo();
}

// Keeps the context and starts with THash_SHA as hash class. Nothing here throws, which the cipher
// constructors below depend on.
TEncrypt::TEncrypt(const TEncryptContext& c) : context_(c), hashClass_(HashClassOf<THash_SHA>) {}
TEncrypt::~TEncrypt() {}
void TEncrypt::SetHashClass(HashClass) {
    todo();
}
THash& TEncrypt::Hash() {
    todo();
}
void TEncrypt::SetFlag(uint32_t, bool) {
    todo();
}
void TEncrypt::Init(const void*, int, const void*) {
    todo();
}
void TEncrypt::InitKey(std::string_view, const void*) {
    todo();
}
void TEncrypt::EncodeBuffer(const void*, void*, size_t) {
    todo();
}
void TEncrypt::DecodeBuffer(const void*, void*, size_t) {
    todo();
}
void TEncrypt::Done() {
    todo();
}
void TEncrypt::Protect() {
    todo();
}
// Defines the constructor and the three block and key methods of one cipher class. The constructor
// hands Context() to TEncrypt and succeeds; the other three throw.
#define STUB_CIPHER(C)                         \
    C::C() : TEncrypt(Context()) {}            \
    void C::EncodeBlock(void*) {               \
        todo();                                \
    }                                          \
    void C::DecodeBlock(void*) {               \
        todo();                                \
    }                                          \
    void C::SetupKey(const uint8_t*, size_t) { \
        todo();                                \
    }
// No semicolon follows, since each expansion already ends with a complete function body.
STUB_CIPHER(TEnc_Blowfish)
STUB_CIPHER(TEnc_Twofish)
STUB_CIPHER(TEnc_Gost)
}  // namespace crypto
