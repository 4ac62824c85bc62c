// A field value of any kind, or no value (null): what FieldValues, Locate and Lookup
// hand around.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/dataset/DateTime.h"

namespace dataset {

class TValue {
  public:
    enum Kind { vkNull, vkBoolean, vkInteger, vkFloat, vkDateTime, vkString };

    TValue() = default;
    TValue(bool value) : data_(value) {}
    TValue(int value) : data_(static_cast<int64_t>(value)) {}
    TValue(int64_t value) : data_(value) {}
    TValue(double value) : data_(value) {}
    TValue(const char* value) : data_(std::string(value)) {}
    TValue(std::string value) : data_(std::move(value)) {}
    static TValue DateTime(TDateTime value);

    Kind kind() const;
    bool IsNull() const { return kind() == vkNull; }

    // Conversions in the framework's manner; text that is no number raises EDatabaseError.
    bool AsBoolean() const;
    int64_t AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    std::string AsString() const;

    bool operator==(const TValue& other) const;

  private:
    struct DateTimeValue {
        TDateTime value;
        bool operator==(const DateTimeValue& o) const { return value == o.value; }
    };
    std::variant<std::monostate, bool, int64_t, double, DateTimeValue, std::string> data_;
};

}  // namespace dataset
