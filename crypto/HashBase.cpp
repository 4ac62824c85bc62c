/*
 * Computes digests through any THash class and turns digest bytes into text. HashString and
 * HashBuffer each make a fresh object from the factory and run Init, Update and Final in that
 * order before reading Digest. Text output meets in DigestTextOf, which chooses hex, the trimmed
 * base64 form or raw bytes by the format number.
 */
#include "crypto/HashBase.h"

#include <algorithm>

namespace crypto {

void THash::Transform(const void* block) {
    Update(block, 64);
}

std::string THash::DigestText(int format) const {
    return DigestTextOf(Digest(), DigestSize(), format);
}

namespace {

std::string HexText(const uint8_t* p, size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

// Base64 in which every three-byte group drops its trailing zero digits (a group of
// zero bytes emits nothing); "==" or "=" follow for a remainder of 1 or 2 bytes.
std::string Base64Text(const uint8_t* p, size_t n) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((n + 2) / 3 * 4 + 2);
    for (size_t i = 0; i < n; i += 3) {
        // The first byte takes the top 8 of 24 bits. Bytes past the end stay zero, so a short last
        // group is trimmed just like a full one.
        uint32_t group = uint32_t{p[i]} << 16;
        if (i + 1 < n)
            group |= uint32_t{p[i + 1]} << 8;
        if (i + 2 < n)
            group |= p[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            // Tests this digit together with those below it, so a zero digit followed by a nonzero
            // one is still written. For 41 00 the group is 0x410000: two digits of 16 give "QQ",
            // then the low 12 bits are zero and the loop ends.
            if ((group & ((1u << (shift + 6)) - 1)) == 0)
                break;
            out.push_back(alphabet[(group >> shift) & 63]);
        }
    }
    if (n % 3 == 1)
        out += "==";
    else if (n % 3 == 2)
        out += "=";
    return out;
}

}  // namespace

std::string DigestTextOf(const void* bytes, size_t length, int format) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    switch (format) {
        case 16:
            return HexText(p, length);
        case 0:
        case 64:
            return Base64Text(p, length);
        default:
            return std::string(reinterpret_cast<const char*>(p), length);
    }
}

std::string HashString(HashClass hashClass, std::string_view text, void* digestOut) {
    std::unique_ptr<THash> hash = hashClass();
    hash->Init();
    hash->Update(text.data(), text.size());
    hash->Final();
    // The caller's buffer must hold DigestSize bytes; the object and its digest are gone after the
    // return.
    if (digestOut)
        std::copy_n(hash->Digest(), hash->DigestSize(), static_cast<uint8_t*>(digestOut));
    return hash->DigestText(0);
}

std::vector<uint8_t> HashBuffer(HashClass hashClass, const void* data, size_t length) {
    std::unique_ptr<THash> hash = hashClass();
    hash->Init();
    hash->Update(data, length);
    hash->Final();
    return std::vector<uint8_t>(hash->Digest(), hash->Digest() + hash->DigestSize());
}

}  // namespace crypto
