// Numbers as text in the system's number format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dataset/FormatSettings.h"

namespace dataset {

// General number format: up to 15 significant digits, exponent form ("1E20") for very
// large or small values, the system decimal separator.
std::string FloatToStr(double value, const TFormatSettings& settings = FormatSettings());

// Reads [blanks] [sign] digits [separator digits] [E [sign] digits] [blanks].
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings = FormatSettings());

// Reads [blanks] [sign] digits [blanks]; false when the text is no number or out of range.
bool TryStrToInt64(std::string_view text, int64_t& value);

}  // namespace dataset
