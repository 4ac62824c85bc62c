// Names of tables, fields, indexes and algorithms: validity and comparison.
#pragma once

#include <string>
#include <string_view>

namespace tome {

// Equal ignoring ASCII case (the bytes of double-byte characters compare exactly).
bool SameName(std::string_view a, std::string_view b);
// Non-empty and without any character below code 32.
bool IsValidName(std::string_view name);
// The name as stored in a char[33] field: its first 32 bytes.
std::string StoredName(std::string_view name);
// Cuts code page 936 text to at most `limit` bytes without splitting a double-byte character.
std::string CutText(std::string_view text, size_t limit);

}  // namespace tome
