// Reads dates and times out of text under a set of rules: the system's own format, or
// the fixed month/day/year form of filter constants.
#pragma once

#include <string>
#include <string_view>

#include "platform/dataset/DateTime.h"
#include "platform/dataset/FormatSettings.h"

namespace dataset {

enum class TDateOrder { MDY, DMY, YMD };

struct TDateTimeScanRules {
    char DateSeparator = '/';
    TDateOrder Order = TDateOrder::MDY;
    bool AllowMonthDayOnly = false;  // two numbers give month and day of the current year
    char TimeSeparator = ':';
    char DecimalSeparator = '.';
    std::string AMText;  // the system's markers; "AM" and "PM" are always accepted too
    std::string PMText;
    int TwoDigitYearCenturyWindow = 50;

    // The fixed forms: month/day/year and [marker] h[:m[:s[.ms]]] [marker].
    static TDateTimeScanRules Fixed(const TFormatSettings& settings = FormatSettings());
    // The system's short date format and its separators.
    static TDateTimeScanRules System(const TFormatSettings& settings = FormatSettings());
};

// Whole-text conversions: the text must be consumed up to trailing blanks.
bool TryScanDate(std::string_view text, const TDateTimeScanRules& rules, TDateTime& result);
bool TryScanTime(std::string_view text, const TDateTimeScanRules& rules, TDateTime& result);
// A date optionally followed by a time, or a time alone.
bool TryScanDateTime(std::string_view text, const TDateTimeScanRules& rules, TDateTime& result);

// Year of one or two digits placed by the century window (relative to the current year).
int ApplyCenturyWindow(int year, int window);

}  // namespace dataset
