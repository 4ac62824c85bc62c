/*
 * Converts between TDateTime, stored stamps and calendar dates, and supplies the current time. Day
 * numbers are the hub: encoding a date goes through DayNumber and subtracts DateDelta, decoding
 * goes through DateTimeToTimeStamp and DecodeDayNumber. Now, Today and TimeOfDay read one
 * replaceable clock, a shared static that no lock guards.
 */
#include "platform/dataset/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace dataset {
namespace {

std::function<TDateTime()>& clockFunction() {
    static std::function<TDateTime()> clock;
    return clock;
}

TDateTime systemNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    int msec = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    TDateTime date = 0, time = 0;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    // A leap second arrives as 60, which TryEncodeTime refuses; without the clamp the time would
    // stay 0, that is midnight.
    TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59, msec, time);
    return date + time;
}

}  // namespace

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
    // The integer part is the day and the absolute fraction the time, also before 1899.
    double whole = std::trunc(value);
    int64_t msecs = std::llround(std::fabs(value - whole) * MSecsPerDay);
    TTimeStamp stamp;
    stamp.Date = static_cast<int32_t>(whole) + DateDelta;
    // A fraction can round up to a full day: 0.9999999999 gives 86400000, which becomes midnight
    // of the next day, so that Time stays below MSecsPerDay.
    if (msecs >= MSecsPerDay) {
        msecs -= MSecsPerDay;
        stamp.Date += value < 0 ? -1 : 1;
    }
    stamp.Time = static_cast<int32_t>(msecs);
    return stamp;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp) {
    double days = static_cast<double>(stamp.Date) - DateDelta;
    double fraction = static_cast<double>(stamp.Time) / MSecsPerDay;
    // Mirrors DateTimeToTimeStamp: before day 0 the time is subtracted, so 06:00 on 29 December
    // 1899 is -1.25, not -0.75.
    return days < 0 ? days - fraction : days + fraction;
}

double TimeStampToMSecs(const TTimeStamp& stamp) {
    return static_cast<double>(stamp.Date) * MSecsPerDay + stamp.Time;
}

TTimeStamp MSecsToTimeStamp(double msecs) {
    TTimeStamp stamp;
    // Rounding down rather than towards zero keeps Time from going negative: -1 gives Date -1 and
    // Time 86399999.
    double days = std::floor(msecs / MSecsPerDay);
    stamp.Date = static_cast<int32_t>(days);
    stamp.Time = static_cast<int32_t>(msecs - days * MSecsPerDay);
    return stamp;
}

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int32_t DayNumber(int year, int month, int day) {
    int64_t y = year - 1;
    // Days of the full years before this one, leap days included. For 30 December 1899 that is
    // 693230, and 334 days to the end of November plus 30 give 693594.
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return static_cast<int32_t>(days + day);
}

void DecodeDayNumber(int32_t dayNumber, int& year, int& month, int& day) {
    if (dayNumber <= 0) {
        year = month = day = 0;
        return;
    }
    int64_t d = dayNumber - 1;
    int64_t y400 = d / 146097;
    d %= 146097;
    int64_t y100 = d / 36524;
    // The last day of a 400-year cycle would open a fifth century, and the last day of a leap year
    // a fifth year below. For 31 December 2000 both quotients are 4; cut to 3 they leave d = 365,
    // the 366th day of 2000.
    if (y100 == 4)
        y100 = 3;
    d -= y100 * 36524;
    int64_t y4 = d / 1461;
    d %= 1461;
    int64_t y1 = d / 365;
    if (y1 == 4)
        y1 = 3;
    d -= y1 * 365;
    year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    month = 1;
    while (d >= DaysInMonth(year, month)) {
        d -= DaysInMonth(year, month);
        ++month;
    }
    day = static_cast<int>(d + 1);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // On failure `result` keeps its old value.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    result = static_cast<double>(DayNumber(year, month, day) - DateDelta);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    result = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / MSecsPerDay;
    return true;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    DecodeDayNumber(DateTimeToTimeStamp(value).Date, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
    // Takes the time from the same rounded stamp as DecodeDate, so the two agree when a value
    // rounds up to midnight.
    int32_t t = DateTimeToTimeStamp(value).Time;
    hour = t / 3600000;
    minute = t / 60000 % 60;
    second = t / 1000 % 60;
    msec = t % 1000;
}

TDateTime Now() {
    auto& clock = clockFunction();
    return clock ? clock() : systemNow();
}

TDateTime Today() {
    return std::trunc(Now());
}

TDateTime TimeOfDay() {
    // Reads the clock once; two readings could fall on either side of midnight.
    TDateTime now = Now();
    return now - std::trunc(now);
}

void SetClock(std::function<TDateTime()> clock) {
    clockFunction() = std::move(clock);
}

}  // namespace dataset
