// Dates and times as text in the system's formats.
#pragma once

#include <string>
#include <string_view>

#include "platform/dataset/DateTime.h"
#include "platform/dataset/FormatSettings.h"

namespace dataset {

// Format letters (any case): yy, yyyy, m, mm (minutes after an hour), d, dd, h, hh, n, nn,
// s, ss, z, zzz, AM/PM, A/P, ampm (the system's markers); "/" and ":" are the system
// separators; text in quotes is copied.
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings& settings = FormatSettings());

std::string DateToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
std::string TimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
// The date, and the time after a blank when it is not midnight.
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());

// The system's conversions (short date order and separators).
bool TryStrToDate(std::string_view text, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings());
bool TryStrToTime(std::string_view text, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings());
bool TryStrToDateTime(std::string_view text, TDateTime& value,
                      const TFormatSettings& settings = FormatSettings());

}  // namespace dataset
