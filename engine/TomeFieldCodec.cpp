/*
 * Converts between field values and the bytes a slot holds, and compares or prints those bytes by
 * type. The SlotOf functions build a slot, SlotInteger, SlotDouble and SlotText read one back, and
 * CompareFieldValues and FieldValueText rest on these readers. Dates pass through DayNumber and
 * DateOfDayNumber, which must stay exact inverses for valid dates. The functions keep no state
 * between calls.
 */
#include "engine/TomeFieldCodec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/TomeBytes.h"
#include "engine/TomeCollation.h"
#include "engine/TomeFieldTypes.h"
#include "platform/dataset/FieldType.h"

namespace tome {

using namespace dataset;

namespace {
// Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
// The month must be 1 to 12, since it indexes the table directly; IsValidDate tests the month
// before it calls this.
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Number of characters of code page 936 text (double-byte characters count once).
size_t charCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A lead byte takes the next byte with it. One that is the last byte of the text counts as
        // a character by itself, so the index does not run past the end.
        i += c >= 0x81 && c <= 0xFE && i + 1 < s.size() ? 2 : 1;
    }
    return n;
}

// Steps over characters by the same rule as charCount; the two must change together, or a partial
// comparison would cut the stored text at the wrong place. Asked for more characters than there
// are, it returns the whole text.
std::string_view firstChars(std::string_view s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; i < s.size() && n < count; ++n) {
        const auto c = static_cast<unsigned char>(s[i]);
        i += c >= 0x81 && c <= 0xFE && i + 1 < s.size() ? 2 : 1;
    }
    return s.substr(0, i);
}

template <class T>
int cmp(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::string_view upToNul(std::string_view s) {
    const size_t n = s.find('\0');
    return n == std::string_view::npos ? s : s.substr(0, n);
}
}  // namespace

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

// Adds the days of the full years before, the leap days among them, the full months and the day.
// For 1 March 2000: 1999 * 365 + 499 - 19 + 4 = 730119, plus 31 + 29 for the months, plus 1, gives
// 730180.
int32_t DayNumber(int year, int month, int day) {
    const int y = year - 1;
    int32_t n = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        n += daysInMonth(year, m);
    return n + day;
}

// Takes off whole periods of 400, 100, 4 and 1 years (146097, 36524, 1461 and 365 days), then
// whole months. Day numbers start at 1.
void DateOfDayNumber(int32_t dayNumber, int& year, int& month, int& day) {
    int32_t d = dayNumber - 1;  // days since 1 January of year 1
    const int32_t c400 = d / 146097;
    d %= 146097;
    int32_t c100 = d / 36524;
    // The last day of a 400-year period would divide into a fifth century. For 31 December 2000,
    // 146096 / 36524 gives 4; held at 3, the remaining steps end at year 2000, month 12, day 31.
    if (c100 == 4)
        c100 = 3;
    d -= c100 * 36524;
    const int32_t c4 = d / 1461;
    d %= 1461;
    int32_t c1 = d / 365;
    // The same correction for the last day of a leap year: day 1460 of a four-year period divided
    // by 365 gives 4, but belongs to the fourth year, which is number 3.
    if (c1 == 4)
        c1 = 3;
    d -= c1 * 365;
    year = c400 * 400 + c100 * 100 + c4 * 4 + c1 + 1;
    month = 1;
    while (d >= daysInMonth(year, month))
        d -= daysInMonth(year, month++);
    day = d + 1;
}

std::string SlotOfInt16(int16_t v) {
    std::string s(2, '\0');
    PutInt16(s.data(), v);
    return s;
}
std::string SlotOfInt32(int32_t v) {
    std::string s(4, '\0');
    PutInt32(s.data(), v);
    return s;
}
std::string SlotOfInt64(int64_t v) {
    std::string s(8, '\0');
    PutInt64(s.data(), v);
    return s;
}
std::string SlotOfDouble(double v) {
    std::string s(8, '\0');
    PutDouble(s.data(), v);
    return s;
}
std::string SlotOfBoolean(bool v) {
    return SlotOfInt16(v ? 1 : 0);
}

// The buffer starts as zeros and at most size bytes are copied, so the last byte remains a
// terminator. With size 5, "Lisbon" becomes "Lisbo" and a NUL; bytes after a NUL in the input are
// dropped.
std::string SlotOfText(std::string_view text, int32_t size) {
    std::string s(static_cast<size_t>(size) + 1, '\0');
    const std::string_view t = upToNul(text);
    std::memcpy(s.data(), t.data(), std::min<size_t>(t.size(), size));
    return s;
}

void NormalizeSlot(int type, int32_t size, std::string& value) {
    // This has to come before the resize: SlotWidth gives the width of the descriptor for a blob
    // type, and the value would be cut to it.
    if (IsBlobType(type))
        return;
    if (type == ftString || type == ftFixedChar) {
        value = SlotOfText(value, size);
        return;
    }
    value.resize(SlotWidth(type, size), '\0');
}

// A slot shorter than its type needs reads as 0 instead of reading past its end. The default case
// covers the 4-byte types, among them dates and times.
int64_t SlotInteger(int type, std::string_view s) {
    auto at = [&](size_t n) { return s.size() >= n; };
    switch (type) {
        case ftSmallint:
            return at(2) ? GetInt16(s.data()) : 0;
        case ftWord:
            // Through uint16_t, so that the upper half of the range stays positive: the bytes FF
            // FF give 65535 and not -1.
            return at(2) ? static_cast<uint16_t>(GetInt16(s.data())) : 0;
        case ftBoolean:
            return at(2) && GetInt16(s.data()) != 0 ? 1 : 0;
        case ftLargeint:
            return at(8) ? GetInt64(s.data()) : 0;
        default:
            return at(4) ? GetInt32(s.data()) : 0;
    }
}

double SlotDouble(std::string_view s) {
    return s.size() >= 8 ? GetDouble(s.data()) : 0.0;
}

std::string SlotText(std::string_view s) {
    return std::string(upToNul(s));
}

// The result is negative, zero or positive as the sought value sorts before, with or after the
// stored one. Blob values are compared over their full length, strings up to the first NUL, and
// partial has no effect on numbers or dates.
int CompareFieldValues(int type, std::string_view sought, std::string_view stored, bool caseInsensitive,
                       bool partial) {
    if (IsStringType(type) || IsBlobType(type)) {
        std::string_view a = IsBlobType(type) ? sought : upToNul(sought);
        std::string_view b = IsBlobType(type) ? stored : upToNul(stored);
        // Cut by characters, not bytes, so that a double-byte character is not split. Sought "Ber"
        // reduces a stored "Berlin" to "Ber", and the two are equal.
        if (partial)
            b = firstChars(b, charCount(a));
        return CompareText(a, b, caseInsensitive);
    }
    switch (type) {
        case ftFloat:
        case ftCurrency:
        case ftDateTime:
            return cmp(SlotDouble(sought), SlotDouble(stored));
        default:
            return cmp(SlotInteger(type, sought), SlotInteger(type, stored));
    }
}

std::string FieldValueText(int type, std::string_view value) {
    char buf[64];
    if (IsStringType(type))
        return SlotText(value);
    if (IsBlobType(type))
        return std::string(value);
    switch (type) {
        case ftBoolean:
            return SlotInteger(type, value) ? "True" : "False";
        case ftFloat:
        case ftCurrency:
            // Fifteen significant digits hide the rounding of the binary form: 0.1 prints as 0.1.
            std::snprintf(buf, sizeof buf, "%.15g", SlotDouble(value));
            return buf;
        case ftDate: {
            int y, m, d;
            DateOfDayNumber(static_cast<int32_t>(SlotInteger(type, value)), y, m, d);
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
            return buf;
        }
        case ftTime: {
            const int64_t ms = SlotInteger(type, value);
            // Fractions of a second are dropped: 45296789 ms prints as 12:34:56.
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(ms / 3600000), int(ms / 60000 % 60),
                          int(ms / 1000 % 60));
            return buf;
        }
        case ftDateTime: {
            const double v = SlotDouble(value);
            // The quotient by kMsPerDay is the day number, the remainder the time of day.
            // 63082368000000 is day 730120 with remainder 0, which prints as 2000-01-01 00:00:00.
            const auto total = static_cast<int64_t>(std::llround(v));
            int y, m, d;
            DateOfDayNumber(static_cast<int32_t>(total / kMsPerDay), y, m, d);
            const int64_t ms = total % kMsPerDay;
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, int(ms / 3600000),
                          int(ms / 60000 % 60), int(ms / 1000 % 60));
            return buf;
        }
        default:
            return std::to_string(SlotInteger(type, value));
    }
}

}  // namespace tome
