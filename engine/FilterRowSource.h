// What a filter expression needs of the rows it tests: fields by name when it is parsed,
// and the current row's values when it is evaluated. The engine's datasets implement it
// over their record buffers; anything else with fields can too.
#pragma once

#include <string_view>

#include "platform/dataset/FieldType.h"

namespace tome {

struct TFilterFieldInfo {
    int FieldNo = 0;  // the source's own field number, handed back to FilterFieldValue
    dataset::TFieldType DataType = dataset::ftUnknown;
    int Size = 0;
};

class TFilterRowSource {
  public:
    virtual ~TFilterRowSource() = default;
    // Finds a field by name, ignoring case; false when there is none.
    virtual bool FindFilterField(std::string_view name, TFilterFieldInfo& info) const = 0;
    // The value of a field of the current row in its stored form (int16, int32, int64,
    // double, day number, milliseconds, NUL-terminated code page 936 text); blob fields
    // give their text. The view stays valid until the next call.
    virtual std::string_view FilterFieldValue(int fieldNo) = 0;
};

}  // namespace tome
