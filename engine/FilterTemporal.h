// Dates and times inside filter expressions: reading a text constant as a date, time or
// date-time, and the stored numbers they are held in.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/FilterNode.h"
#include "platform/dataset/FieldType.h"
#include "platform/dataset/FormatSettings.h"

namespace tome {

// Reads `text` as a value of `target` (ftDate, ftTime or ftDateTime): the fixed forms
// (month/day/year and [marker] h[:m[:s[.ms]]] [marker]) first, then the system's own
// format. On success `value` holds the day number, milliseconds or date-time milliseconds.
bool ReadTemporalConstant(std::string_view text, dataset::TFieldType target,
                          const dataset::TFormatSettings& settings, TExprValue& value);

inline constexpr double kMSecsPerDay = 86400000.0;

// Day number and milliseconds of a date-time millisecond count.
// A double as an integer: truncated toward zero, held to the 64-bit range, NaN as 0.
int64_t ClampToInt64(double d);
int64_t DayOfMSecs(double msecs);
int64_t TimeOfMSecs(double msecs);

}  // namespace tome
