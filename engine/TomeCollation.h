// Locale collation of the engine's 8-bit text (code page 936). One collator serves
// index ordering, key search and filter comparisons, so they always agree.
#pragma once

#include <string_view>

namespace tome {

// Compares two code page 936 texts by the Chinese locale collation: negative, zero or
// positive. Case-insensitive compares at secondary strength (case ignored, accents kept).
int CompareText(std::string_view a, std::string_view b, bool caseInsensitive);

}  // namespace tome
