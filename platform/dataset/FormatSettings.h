// The system's number, date and time formats as the framework and the engine read them.
// One process-wide object with the defaults of a Chinese (PRC) system; tests change it.
#pragma once

#include <string>

namespace dataset {

struct TFormatSettings {
    char DecimalSeparator = '.';
    char DateSeparator = '-';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "yyyy-MM-dd";
    std::string LongTimeFormat = "H:mm:ss";
    std::string TimeAMString = "\xC9\xCF\xCE\xE7";  // 上午 in code page 936
    std::string TimePMString = "\xCF\xC2\xCE\xE7";  // 下午 in code page 936
    int TwoDigitYearCenturyWindow = 50;
};

// The settings in force; changing the returned object changes them for everyone.
TFormatSettings& FormatSettings();

// Puts the default settings back (for tests that changed them).
void ResetFormatSettings();

}  // namespace dataset
