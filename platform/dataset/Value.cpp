/*
 * Converts a variant value to the type the caller asks for. AsFloat is the common path: the
 * boolean, integer and date conversions fall back on it for kinds they do not treat themselves, so
 * text that is no number raises an error there. Null gives false, 0 or an empty string.
 */
#include "platform/dataset/Value.h"

#include <strings.h>
#include <cmath>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DateTimeText.h"
#include "platform/dataset/NumberText.h"

namespace dataset {
namespace {

[[noreturn]] void cannotConvert(const std::string& text, const char* kind) {
    DatabaseError("Could not convert '" + text + "' to " + kind);
}

}  // namespace

// The wrapper type lets kind() tell a date from a plain float.
TValue TValue::DateTime(TDateTime value) {
    TValue v;
    v.data_ = DateTimeValue{value};
    return v;
}

TValue::Kind TValue::kind() const {
    // Relies on Kind listing its values in the same order as the variant's alternatives.
    return static_cast<Kind>(data_.index());
}

bool TValue::AsBoolean() const {
    switch (kind()) {
        case vkNull:
            return false;
        case vkBoolean:
            return std::get<bool>(data_);
        case vkString: {
            const std::string& s = std::get<std::string>(data_);
            if (strcasecmp(s.c_str(), msg::STrue) == 0)
                return true;
            if (strcasecmp(s.c_str(), msg::SFalse) == 0)
                return false;
            // Other text counts by its number: "0" is false, "2" is true and "abc" raises an
            // error.
            return AsFloat() != 0;
        }
        default:
            return AsFloat() != 0;
    }
}

int64_t TValue::AsInteger() const {
    switch (kind()) {
        case vkNull:
            return 0;
        case vkBoolean:
            // True is -1 as a number, here and in AsFloat, while AsBoolean takes any nonzero
            // number as true.
            return std::get<bool>(data_) ? -1 : 0;
        case vkInteger:
            return std::get<int64_t>(data_);
        case vkString: {
            int64_t i;
            // Tried as an integer first, because a double cannot hold every integer above 2^53
            // exactly. With '.' as separator, "2.5" fails here and is rounded, halves away from
            // zero, to 3.
            if (TryStrToInt64(std::get<std::string>(data_), i))
                return i;
            return std::llround(AsFloat());
        }
        default:
            return std::llround(AsFloat());
    }
}

double TValue::AsFloat() const {
    switch (kind()) {
        case vkNull:
            return 0;
        case vkBoolean:
            return std::get<bool>(data_) ? -1 : 0;
        case vkInteger:
            return static_cast<double>(std::get<int64_t>(data_));
        case vkFloat:
            return std::get<double>(data_);
        case vkDateTime:
            return std::get<DateTimeValue>(data_).value;
        case vkString: {
            double d;
            if (!TryStrToFloat(std::get<std::string>(data_), d))
                cannotConvert(std::get<std::string>(data_), "a number");
            return d;
        }
    }
    return 0;
}

TDateTime TValue::AsDateTime() const {
    if (kind() == vkString) {
        TDateTime d;
        if (!TryStrToDateTime(std::get<std::string>(data_), d))
            cannotConvert(std::get<std::string>(data_), "a date and time");
        return d;
    }
    // Numbers are taken as date values unchanged; only text needs parsing.
    return AsFloat();
}

std::string TValue::AsString() const {
    switch (kind()) {
        case vkNull:
            return {};
        case vkBoolean:
            return std::get<bool>(data_) ? msg::STrue : msg::SFalse;
        case vkInteger:
            return std::to_string(std::get<int64_t>(data_));
        case vkFloat:
            return FloatToStr(std::get<double>(data_));
        case vkDateTime:
            return DateTimeToStr(std::get<DateTimeValue>(data_).value);
        case vkString:
            return std::get<std::string>(data_);
    }
    return {};
}

bool TValue::operator==(const TValue& other) const {
    // The kinds must match as well: integer 1 and float 1.0 are not equal.
    return data_ == other.data_;
}

}  // namespace dataset
