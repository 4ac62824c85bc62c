// Dates and times of the framework. A TDateTime counts days since 30 December 1899; its
// fraction is the time of day. Stored forms use day numbers (1 January of year 1 is day 1)
// and milliseconds since midnight.
#pragma once

#include <cstdint>
#include <functional>

namespace dataset {

using TDateTime = double;

struct TTimeStamp {
    int32_t Time = 0;  // milliseconds since midnight
    int32_t Date = 0;  // day number, 1 January of year 1 = 1
};

inline constexpr int32_t DateDelta = 693594;  // day number of 30 December 1899
inline constexpr int32_t MSecsPerDay = 86400000;

TTimeStamp DateTimeToTimeStamp(TDateTime value);
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);
// Millisecond count of a stamp: day number x 86 400 000 + milliseconds.
double TimeStampToMSecs(const TTimeStamp& stamp);
TTimeStamp MSecsToTimeStamp(double msecs);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Day number of a calendar date (no range check), and back.
int32_t DayNumber(int year, int month, int day);
void DecodeDayNumber(int32_t dayNumber, int& year, int& month, int& day);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// The current date and time, from the clock in force.
TDateTime Now();
TDateTime Today();      // date part of Now()
TDateTime TimeOfDay();  // time part of Now()

// Test seam: replaces the clock; an empty function restores the system clock.
void SetClock(std::function<TDateTime()> clock);

}  // namespace dataset
