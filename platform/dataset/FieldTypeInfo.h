// What the framework knows about each field type: families and the size of the value
// form a dataset hands to its fields.
//
// Value forms (little-endian, as the engine stores them): ftString/ftFixedChar/ftWideString
// Size + 1 bytes of NUL-terminated text; ftSmallint int16; ftWord uint16; ftBoolean int16
// (non-zero = true); ftInteger/ftAutoInc int32; ftLargeint int64; ftFloat/ftCurrency/ftBCD
// double; ftFMTBcd Size + 1 bytes of NUL-terminated decimal text ("-123.4500", '.' as the
// separator); ftDate int32 day number; ftTime int32 milliseconds; ftDateTime double
// milliseconds (day number x 86 400 000 + milliseconds). Blob types go through blob streams.
#pragma once

#include <string_view>

#include "platform/dataset/FieldType.h"

namespace dataset {

bool IsStringType(TFieldType type);
bool IsBlobType(TFieldType type);
bool IsIntegerType(TFieldType type);   // smallint, word, integer, AutoInc, large integer
bool IsFloatType(TFieldType type);     // float, currency, BCD
bool IsDateTimeType(TFieldType type);  // date, time, date-time
bool IsNumericType(TFieldType type);   // the integer and float types and ftFMTBcd
// Bytes of the value form; 0 for blob and unknown types.
int FieldDataSize(TFieldType type, int size);
// The type's name as the framework spells it ("ftString").
std::string_view FieldTypeName(TFieldType type);

}  // namespace dataset
