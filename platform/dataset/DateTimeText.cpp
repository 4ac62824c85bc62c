/*
 * Turns dates and times into text by walking a format string, and reads them back through the
 * scanner. FormatDateTime decodes the value once, then handles quoted text, markers and runs of
 * equal letters from left to right. DateToStr, TimeToStr and DateTimeToStr choose a format from
 * the settings. The TryStrTo functions build their scan rules from the settings on each call, so a
 * changed setting takes effect at once.
 */
#include "platform/dataset/DateTimeText.h"

#include <cctype>
#include <cmath>
#include <string>

#include "platform/dataset/DateTimeScanner.h"

namespace dataset {
namespace {

// Changes ASCII letters only, whatever the locale, so bytes of double-byte characters keep their
// value.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// `value` in decimal, zero-padded to `width` characters, a sign included.
void appendNumber(std::string& out, int value, int width) {
    char digits[16];
    int n = 0;
    // Negating as unsigned also works for the smallest int, whose positive counterpart does not
    // fit an int.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        out += '-';
        --width;
    }
    for (int pad = width - n; pad > 0; --pad)
        out += '0';
    // The digits were collected last first, so they are written backwards: 7 with width 2 gives
    // "07", -5 with width 3 gives "-05".
    while (n > 0)
        out += digits[--n];
}

// `word` must be in lower case, and `pos` must not lie beyond the end, where the subtraction would
// wrap around.
bool startsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
    if (text.size() - pos < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (asciiLower(text[pos + i]) != word[i])
            return false;
    return true;
}

bool hasMarker(std::string_view format) {
    if (format.find_first_of("aA") == std::string_view::npos)
        return false;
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
    // Must be known before the loop, since a marker at the end of the format also changes an hour
    // written earlier.
    const bool twelve = hasMarker(format);
    // On the 12-hour clock 0 and 12 show as 12, and 15 shows as 3.
    int shownHour = twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    std::string out;
    out.reserve(format.size() + 8);
    bool afterHour = false;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        const char lower = asciiLower(c);
        size_t run = 1;
        // Letters of either case form one run, so "Hh" counts as two.
        while (i + run < format.size() && asciiLower(format[i + run]) == lower)
            ++run;
        if (c == '"' || c == '\'') {
            size_t end = format.find(c, i + 1);
            // An unclosed quote reaches to the end of the format; i then passes the size and ends
            // the loop.
            if (end == std::string_view::npos)
                end = format.size();
            out.append(format.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // Markers are tested before single letters, or the "m" in "am/pm" would come out as a
        // month or minute. The case of the first letter sets the case of the output.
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
                // One or two letters give the last two digits of the year, longer runs four: 2026
                // shows as "26" or "2026".
                if (run <= 2)
                    appendNumber(out, year % 100, 2);
                else
                    appendNumber(out, year, 4);
                break;
            case 'm':
                appendNumber(out, afterHour ? minute : month, run >= 2 ? 2 : 1);
                break;
            case 'd':
                appendNumber(out, day, run >= 2 ? 2 : 1);
                break;
            case 'h':
                appendNumber(out, shownHour, run >= 2 ? 2 : 1);
                break;
            case 'n':
                appendNumber(out, minute, run >= 2 ? 2 : 1);
                break;
            case 's':
                appendNumber(out, second, run >= 2 ? 2 : 1);
                break;
            case 'z':
                // Fewer than three letters leave the milliseconds unpadded: 5 shows as "5" with z
                // and as "005" with zzz.
                appendNumber(out, msec, run >= 3 ? 3 : 1);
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
        // Separators and seconds leave the flag alone, so "h:m" shows minutes. Another date or
        // minute letter ends it: in "h:m m" the second m is the month.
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
    // Tests the time rounded to milliseconds, so a value a tiny fraction away from midnight still
    // shows the date alone.
    if (DateTimeToTimeStamp(value).Time != 0) {
        text += ' ';
        text += TimeToStr(value, settings);
    }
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
