// The plain (unencrypted) slot forms of field values: building them, reading them,
// comparing them as keys, and showing them as text. Dates are day numbers with
// 1 January of year 1 = day 1; times milliseconds since midnight; date-times a double
// holding day number * 86400000 + milliseconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tome {

constexpr int32_t kMsPerDay = 86400000;

// Day number of a date of the proleptic Gregorian calendar.
int32_t DayNumber(int year, int month, int day);
void DateOfDayNumber(int32_t dayNumber, int& year, int& month, int& day);
bool IsValidDate(int year, int month, int day);

// Slot images of the types (little-endian, the slot's full width).
std::string SlotOfInt16(int16_t v);
std::string SlotOfInt32(int32_t v);
std::string SlotOfInt64(int64_t v);
std::string SlotOfDouble(double v);
std::string SlotOfBoolean(bool v);
// Text slot of a string field: Size + 1 bytes, cut to Size bytes, NUL-terminated, zero-padded.
std::string SlotOfText(std::string_view text, int32_t size);

// Brings a value given by a caller to the slot form of the field: the full width, string
// bytes after the terminator zeroed. Blob values are left as they are.
void NormalizeSlot(int type, int32_t size, std::string& value);

// Integer value of an integer-like slot (smallint, word, integer, autoinc, largeint,
// boolean, date, time); text up to its NUL of a string slot.
int64_t SlotInteger(int type, std::string_view slot);
double SlotDouble(std::string_view slot);
std::string SlotText(std::string_view slot);

// Compares a sought value with a stored one as index keys compare them; `partial`
// compares only as many leading characters of both texts as the sought text has.
int CompareFieldValues(int type, std::string_view sought, std::string_view stored, bool caseInsensitive,
                       bool partial);

// The value as text, as error messages show it.
std::string FieldValueText(int type, std::string_view value);

}  // namespace tome
