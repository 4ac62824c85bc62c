// Text helpers of filter expressions. Texts are code page 936: a lead byte 0x81..0xFE and
// the byte after it make one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dataset/DoubleByteText.h"

namespace tome {

using dataset::CharCount;
using dataset::CharPrefixBytes;
using dataset::CharWidth;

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
