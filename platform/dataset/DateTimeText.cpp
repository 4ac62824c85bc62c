#include "platform/dataset/DateTimeText.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/dataset/DateTimeScanner.h"

namespace dataset {
namespace {

std::string padded(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

bool startsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
    if (text.size() - pos < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[pos + i])) != word[i])
            return false;
    return true;
}

bool hasMarker(std::string_view format) {
    for (size_t i = 0; i < format.size(); ++i)
        if (startsWithNoCase(format, i, "am/pm") || startsWithNoCase(format, i, "a/p") ||
            startsWithNoCase(format, i, "ampm"))
            return true;
    return false;
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings) {
    int year, month, day, hour, minute, second, msec;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    const bool twelve = hasMarker(format);
    int shownHour = twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    std::string out;
    bool afterHour = false;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t run = 1;
        while (i + run < format.size() &&
               std::tolower(static_cast<unsigned char>(format[i + run])) == static_cast<unsigned char>(lower))
            ++run;
        if (c == '"' || c == '\'') {
            size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos)
                end = format.size();
            out.append(format.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (startsWithNoCase(format, i, "am/pm")) {
            bool upper = std::isupper(static_cast<unsigned char>(c));
            out += hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        if (startsWithNoCase(format, i, "a/p")) {
            bool upper = std::isupper(static_cast<unsigned char>(c));
            out += hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        if (startsWithNoCase(format, i, "ampm")) {
            out += hour < 12 ? settings.TimeAMString : settings.TimePMString;
            i += 4;
            continue;
        }
        switch (lower) {
            case 'y':
                out += run <= 2 ? padded(year % 100, 2) : padded(year, 4);
                break;
            case 'm':
                if (afterHour)
                    out += run >= 2 ? padded(minute, 2) : std::to_string(minute);
                else
                    out += run >= 2 ? padded(month, 2) : std::to_string(month);
                break;
            case 'd':
                out += run >= 2 ? padded(day, 2) : std::to_string(day);
                break;
            case 'h':
                out += run >= 2 ? padded(shownHour, 2) : std::to_string(shownHour);
                break;
            case 'n':
                out += run >= 2 ? padded(minute, 2) : std::to_string(minute);
                break;
            case 's':
                out += run >= 2 ? padded(second, 2) : std::to_string(second);
                break;
            case 'z':
                out += run >= 3 ? padded(msec, 3) : std::to_string(msec);
                break;
            case '/':
                out.append(run, settings.DateSeparator);
                break;
            case ':':
                out.append(run, settings.TimeSeparator);
                break;
            default:
                out.append(format.substr(i, run));
                break;
        }
        if (lower == 'h')
            afterHour = true;
        else if (lower == 'm' || lower == 'n' || lower == 'd' || lower == 'y')
            afterHour = false;
        i += run;
    }
    return out;
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

std::string TimeToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
    std::string text = DateToStr(value, settings);
    if (DateTimeToTimeStamp(value).Time != 0)
        text += " " + TimeToStr(value, settings);
    return text;
}

bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
    return TryScanDate(text, TDateTimeScanRules::System(settings), value);
}

bool TryStrToTime(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
    return TryScanTime(text, TDateTimeScanRules::System(settings), value);
}

bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
    return TryScanDateTime(text, TDateTimeScanRules::System(settings), value);
}

}  // namespace dataset
