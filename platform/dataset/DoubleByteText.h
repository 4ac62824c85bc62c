// Characters of code page 936 text: a lead byte 0x81..0xFE and the byte after it are one
// character, every other byte is one.
#pragma once

#include <cstddef>
#include <string_view>

namespace dataset {

inline bool IsLeadByte(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x81 && u <= 0xFE;
}

// Bytes taken by the character at `pos`.
size_t CharWidth(std::string_view text, size_t pos);
// Number of characters.
size_t CharCount(std::string_view text);
// Byte length of the first `count` characters (the whole text when shorter).
size_t CharPrefixBytes(std::string_view text, size_t count);
// Longest prefix of at most `limit` bytes that does not split a character.
size_t CutAtByteLimit(std::string_view text, size_t limit);

}  // namespace dataset
