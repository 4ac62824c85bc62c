// Text helpers of filter expressions. Texts are code page 936: a lead byte 0x81..0xFE and
// the byte after it make one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tome {

// Bytes taken by the character at `pos`.
size_t CharWidth(std::string_view text, size_t pos);
// Number of characters.
size_t CharCount(std::string_view text);
// Byte length of the first `count` characters (the whole text when shorter).
size_t CharPrefixBytes(std::string_view text, size_t count);
// Characters before the first "*", or -1 when there is none.
int PartialLength(std::string_view text);

// ASCII letters changed; the bytes of double-byte characters stay as they are.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
// Without characters up to code 32 at the start, the end, or both.
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
// `count` characters from character `start` (counted from 1); empty outside the text.
std::string Substring(std::string_view text, long long start, long long count);

// LIKE: "%" matches any run of characters, "_" one character; caseInsensitive ignores
// the case of ASCII letters.
bool LikeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive);

}  // namespace tome
