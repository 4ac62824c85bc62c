/*
 * Gives typed access to one field's value in the records of a dataset. Reads turn the raw bytes
 * from GetData into a TValue or text, which the As getters convert further. The SetAs methods hand
 * a value on to one another until its form fits the field's type, then pass it to SetData. Blob
 * contents take another path, through streams that the dataset creates. Null is a false return
 * from GetData, a null pointer to SetData, or a blob of size 0.
 */
#include "platform/dataset/Field.h"

#include <strings.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/dataset/BlobStream.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DateTimeText.h"
#include "platform/dataset/DoubleByteText.h"
#include "platform/dataset/FieldTypeInfo.h"
#include "platform/dataset/NumberText.h"

namespace dataset {
namespace {

template <typename T>
T load(const unsigned char* buffer) {
    // Copying the bytes works for an unaligned buffer, where reading through a cast pointer would
    // not be allowed.
    T value;
    std::memcpy(&value, buffer, sizeof value);
    return value;
}

// A zeroed buffer for one value form: on the stack when small, as most are.
class ValueBuffer {
  public:
    explicit ValueBuffer(size_t size) {
        if (size > sizeof small_)
            large_.assign(size, 0);
    }
    // An empty large_ means that the value fits the 256 bytes on the stack.
    unsigned char* data() { return large_.empty() ? small_ : large_.data(); }

  private:
    unsigned char small_[256] = {};
    std::vector<unsigned char> large_;
};

// [sign] digits [separator digits], at least one digit: `digits` gets it with '.' as the
// separator, the form ftFMTBcd values are held in.
bool readDecimal(std::string_view text, char separator, std::string& digits) {
    // With "," as the separator "+1,50" becomes "1.50": a plus is dropped, a minus kept. A second
    // separator or a lone "," makes it fail.
    digits.clear();
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            digits += '-';
        ++i;
    }
    bool any = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            digits += c;
        } else if (c == separator && !point) {
            point = true;
            digits += '.';
        } else {
            return false;
        }
    }
    return any;
}

// The nearest double of a held decimal.
double decimalToFloat(const std::string& digits) {
    double value = 0;
    // from_chars expects "." whatever the locale, which matches the held form; if it cannot read a
    // number, the value stays 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

int defaultDisplayWidth(const TFieldDef& def) {
    // Text and decimals are as wide as their declared size; the other types get a fixed width.
    if (IsStringType(def.DataType) || def.DataType == ftFMTBcd)
        return def.Size;
    switch (def.DataType) {
        case ftBoolean:
            return 5;
        case ftSmallint:
        case ftWord:
            return 6;
        case ftDate:
        case ftTime:
            return 10;
        case ftDateTime:
            return 18;
        default:
            return IsBlobType(def.DataType) ? 10 : 11;
    }
}

}  // namespace

TField::TField(TDataSet& dataSet, const TFieldDef& def, int index)
    : dataSet_(dataSet),
      def_(def),
      index_(index),
      displayWidth_(defaultDisplayWidth(def)),
      required_(def.Required) {}

int TField::DataSize() const {
    return FieldDataSize(def_.DataType, def_.Size);
}

bool TField::IsBlob() const {
    return IsBlobType(def_.DataType);
}

bool TField::GetData(void* buffer) const {
    return dataSet_.readFieldData(*this, buffer);
}

void TField::SetData(const void* buffer) {
    dataSet_.writeFieldData(*this, buffer);
}

bool TField::IsNull() const {
    // A blob has no null state of its own here: zero length counts as null.
    if (IsBlob())
        return BlobSize() == 0;
    // The value itself is not used, but GetData needs room to put it. The extra byte means the
    // buffer is at least one byte long even for a data size of 0.
    ValueBuffer buffer(static_cast<size_t>(DataSize()) + 1);
    return !GetData(buffer.data());
}

bool TField::readText(std::string& text) const {
    const size_t size = static_cast<size_t>(DataSize()) + 1;
    ValueBuffer buffer(size);
    if (!GetData(buffer.data())) {
        text.clear();
        return false;
    }
    const char* chars = reinterpret_cast<const char*>(buffer.data());
    // Stops at the first zero byte or at DataSize, so text that fills its whole space needs no
    // terminator.
    text.assign(chars, strnlen(chars, size - 1));
    return true;
}

// Returns a null TValue when there is no data. An empty blob also gives null, whereas a string
// field that holds empty text gives an empty string.
TValue TField::Value() const {
    if (IsBlob()) {
        std::string bytes = AsString();
        return bytes.empty() ? TValue() : TValue(std::move(bytes));
    }
    if (IsStringType(def_.DataType)) {
        std::string text;
        return readText(text) ? TValue(std::move(text)) : TValue();
    }
    if (def_.DataType == ftFMTBcd) {
        std::string digits;
        // A double may not hold all the digits; AsString and AsLargeInt therefore read the text
        // themselves.
        return readText(digits) ? TValue(decimalToFloat(digits)) : TValue();
    }
    // Eight bytes are enough for the fixed-size forms below, the largest being int64_t and double.
    unsigned char buffer[8] = {};
    if (!GetData(buffer))
        return TValue();
    switch (def_.DataType) {
        case ftSmallint:
            return TValue(static_cast<int64_t>(load<int16_t>(buffer)));
        case ftWord:
            return TValue(static_cast<int64_t>(load<uint16_t>(buffer)));
        case ftBoolean:
            return TValue(load<int16_t>(buffer) != 0);
        case ftInteger:
        case ftAutoInc:
            return TValue(static_cast<int64_t>(load<int32_t>(buffer)));
        case ftLargeint:
            return TValue(load<int64_t>(buffer));
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            return TValue(load<double>(buffer));
        case ftDate:
            // Held as a day number: 693595 gives 1.0, which is 31 December 1899.
            return TValue::DateTime(TimeStampToDateTime(TTimeStamp{0, load<int32_t>(buffer)}));
        case ftTime:
            // DateDelta stands for day 0, so the result is the bare time of day: 43200000 gives
            // 0.5.
            return TValue::DateTime(TimeStampToDateTime(TTimeStamp{load<int32_t>(buffer), DateDelta}));
        case ftDateTime:
            // Held as a double counting milliseconds from day number 0: 59926564800000 splits into
            // day 693594 and 43200000, which gives 0.5.
            return TValue::DateTime(TimeStampToDateTime(MSecsToTimeStamp(load<double>(buffer))));
        default:
            return TValue();
    }
}

std::string TField::AsString() const {
    if (IsBlob()) {
        // The cast is needed because the dataset takes a field it may change; the stream is opened
        // for reading.
        auto stream = dataSet_.CreateBlobStream(const_cast<TField&>(*this), bmRead);
        return stream->ReadRest();
    }
    if (IsStringType(def_.DataType)) {
        std::string text;
        // The result can be ignored, as readText empties the text for null; null and empty text
        // look the same to the caller.
        readText(text);
        return text;
    }
    if (def_.DataType == ftFMTBcd) {
        std::string text;
        readText(text);
        // Only the separator changes, so the digits stay exact, without a detour through double.
        std::replace(text.begin(), text.end(), '.', FormatSettings().DecimalSeparator);
        return text;
    }
    TValue value = Value();
    if (value.IsNull())
        return {};
    // Date and time fields choose their own format here, since the TValue knows only that it holds
    // a date-time.
    switch (def_.DataType) {
        case ftDate:
            return DateToStr(value.AsDateTime());
        case ftTime:
            return TimeToStr(value.AsDateTime());
        default:
            return value.AsString();
    }
}

int32_t TField::AsInteger() const {
    return static_cast<int32_t>(AsLargeInt());
}

int64_t TField::AsLargeInt() const {
    std::string digits;
    int64_t exact;
    // Digits that parse as a 64-bit integer are returned exactly; through double, 9007199254740993
    // would turn into 9007199254740992. Other decimals take the way through Value.
    if (def_.DataType == ftFMTBcd && readText(digits) && TryStrToInt64(digits, exact))
        return exact;
    TValue value = Value();
    return value.kind() == TValue::vkBoolean ? (value.AsBoolean() ? 1 : 0) : value.AsInteger();
}

double TField::AsFloat() const {
    return Value().AsFloat();
}

bool TField::AsBoolean() const {
    return Value().AsBoolean();
}

TDateTime TField::AsDateTime() const {
    return Value().AsDateTime();
}

void TField::rangeError(const std::string& value, const std::string& low, const std::string& high) const {
    // The order of the arguments must match the placeholders of the message: value, field label,
    // lowest, highest.
    DatabaseErrorFmt(msg::SFieldRangeError, {value, DisplayLabel(), low, high});
}

void TField::writeText(std::string_view text) {
    std::vector<char> buffer(static_cast<size_t>(DataSize()), '\0');
    // Text that is too long is cut without an error, but not inside a character: with Size 5,
    // three double-byte characters are cut to two, 4 bytes. The rest of the buffer stays zero.
    size_t n = CutAtByteLimit(text, static_cast<size_t>(def_.Size));
    std::memcpy(buffer.data(), text.data(), n);
    SetData(buffer.data());
}

void TField::writeDecimal(const std::string& digits, const std::string& value) {
    // Too many digits raise an error, because writeText would cut them off and store a different
    // number. `value` serves the message alone.
    if (digits.size() > static_cast<size_t>(def_.Size))
        DatabaseErrorFmt(msg::SInvalidFloatValue, {value, DisplayLabel()});
    writeText(digits);
}

void TField::writeBlob(std::string_view bytes) {
    auto stream = dataSet_.CreateBlobStream(*this, bmWrite);
    stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Blobs and strings take the text as it is, blanks included. For the other types blanks around it
// are dropped, and blank text clears the field instead of failing.
void TField::SetAsString(std::string_view text) {
    if (IsBlob()) {
        writeBlob(text);
        return;
    }
    if (IsStringType(def_.DataType)) {
        writeText(text);
        return;
    }
    std::string_view trimmed = text;
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= 32)
        trimmed.remove_suffix(1);
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 32)
        trimmed.remove_prefix(1);
    if (trimmed.empty()) {
        Clear();
        return;
    }
    // The message shows the text as it was entered, before trimming.
    std::string value(text);
    if (IsIntegerType(def_.DataType)) {
        int64_t i;
        if (!TryStrToInt64(trimmed, i))
            DatabaseErrorFmt(msg::SInvalidIntegerValue, {value, DisplayLabel()});
        // The range is checked there: "40000" parses as an integer, but raises a range error for
        // an ftSmallint field.
        SetAsLargeInt(i);
    } else if (IsFloatType(def_.DataType)) {
        double d;
        if (!TryStrToFloat(trimmed, d))
            DatabaseErrorFmt(msg::SInvalidFloatValue, {value, DisplayLabel()});
        SetAsFloat(d);
    } else if (def_.DataType == ftFMTBcd) {
        std::string digits;
        if (!readDecimal(trimmed, FormatSettings().DecimalSeparator, digits))
            DatabaseErrorFmt(msg::SInvalidFloatValue, {value, DisplayLabel()});
        writeDecimal(digits, value);
    } else if (def_.DataType == ftBoolean) {
        // Any leading part of "False" or "True", ignoring case.
        if (strncasecmp(trimmed.data(), msg::SFalse, trimmed.size()) == 0 && trimmed.size() <= 5)
            SetAsBoolean(false);
        else if (strncasecmp(trimmed.data(), msg::STrue, trimmed.size()) == 0 && trimmed.size() <= 4)
            SetAsBoolean(true);
        else
            DatabaseErrorFmt(msg::SInvalidBoolValue, {value, DisplayLabel()});
    } else if (IsDateTimeType(def_.DataType)) {
        TDateTime d;
        bool ok = def_.DataType == ftDate   ? TryStrToDate(trimmed, d)
                  : def_.DataType == ftTime ? TryStrToTime(trimmed, d)
                                            : TryStrToDateTime(trimmed, d);
        if (!ok)
            DatabaseErrorFmt(msg::SInvalidDateTimeValue, {value, DisplayLabel()});
        SetAsDateTime(d);
    } else {
        DatabaseError("General error");
    }
}

// Checks the range before narrowing, so a value that does not fit raises an error instead of
// losing its high bits.
void TField::SetAsLargeInt(int64_t value) {
    switch (def_.DataType) {
        case ftSmallint: {
            if (value < INT16_MIN || value > INT16_MAX)
                rangeError(std::to_string(value), std::to_string(INT16_MIN), std::to_string(INT16_MAX));
            int16_t v = static_cast<int16_t>(value);
            SetData(&v);
            break;
        }
        case ftWord: {
            if (value < 0 || value > UINT16_MAX)
                rangeError(std::to_string(value), "0", std::to_string(UINT16_MAX));
            uint16_t v = static_cast<uint16_t>(value);
            SetData(&v);
            break;
        }
        case ftInteger:
        case ftAutoInc: {
            if (value < INT32_MIN || value > INT32_MAX)
                rangeError(std::to_string(value), std::to_string(INT32_MIN), std::to_string(INT32_MAX));
            int32_t v = static_cast<int32_t>(value);
            SetData(&v);
            break;
        }
        case ftLargeint:
            SetData(&value);
            break;
        case ftBoolean:
            SetAsBoolean(value != 0);
            break;
        default:
            // Decimals go through text to keep all 64 bits, which a double cannot. The types left
            // go through SetAsFloat; a date-time field takes the number as days, so 1 is 31
            // December 1899.
            if (IsStringType(def_.DataType) || IsBlob() || def_.DataType == ftFMTBcd)
                SetAsString(std::to_string(value));
            else
                SetAsFloat(static_cast<double>(value));
            break;
    }
}

void TField::SetAsFloat(double value) {
    if (IsFloatType(def_.DataType)) {
        SetData(&value);
    } else if (IsIntegerType(def_.DataType)) {
        // llround has no defined result for NaN, infinity or values beyond int64_t. The limit lies
        // slightly below 2^63, about 9.22e18, so the few values in between are refused too.
        if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
            rangeError(FloatToStr(value), std::to_string(INT64_MIN), std::to_string(INT64_MAX));
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. SetAsLargeInt then checks
        // the field's own range.
        SetAsLargeInt(std::llround(value));
    } else if (IsDateTimeType(def_.DataType)) {
        SetAsDateTime(value);
    } else if (def_.DataType == ftBoolean) {
        SetAsBoolean(value != 0);
    } else if (def_.DataType == ftFMTBcd) {
        // The shortest digits that read back as the same double.
        if (!std::isfinite(value))
            DatabaseErrorFmt(msg::SInvalidFloatValue, {FloatToStr(value), DisplayLabel()});
        // Fixed notation avoids an exponent, which the held form has no place for. The largest
        // doubles need 309 digits and the smallest some more behind the point, so 400 characters
        // are enough.
        char text[400];
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
        writeDecimal(std::string(text, end), FloatToStr(value));
    } else {
        SetAsString(FloatToStr(value));
    }
}

void TField::SetAsBoolean(bool value) {
    if (def_.DataType == ftBoolean) {
        int16_t v = value ? 1 : 0;
        SetData(&v);
    } else if (IsStringType(def_.DataType) || IsBlob()) {
        SetAsString(value ? msg::STrue : msg::SFalse);
    } else {
        // Numeric fields get 1 or 0. SetAsLargeInt sends ftBoolean back to this method, but that
        // type is handled above, so the two cannot call each other endlessly.
        SetAsLargeInt(value ? 1 : 0);
    }
}

void TField::SetAsDateTime(TDateTime value) {
    // Date and time fields each keep one half of the stamp: 1.75 stores day number 693595 in an
    // ftDate field and 64800000 in an ftTime field.
    TTimeStamp stamp = DateTimeToTimeStamp(value);
    switch (def_.DataType) {
        case ftDate:
            SetData(&stamp.Date);
            break;
        case ftTime:
            SetData(&stamp.Time);
            break;
        case ftDateTime: {
            double msecs = TimeStampToMSecs(stamp);
            SetData(&msecs);
            break;
        }
        default:
            // Text gets the date in the system's format, while numeric fields get the day count.
            // SetAsFloat returns here for date-time types only, and the cases above catch those.
            if (IsStringType(def_.DataType) || IsBlob())
                SetAsString(DateTimeToStr(value));
            else
                SetAsFloat(value);
            break;
    }
}

void TField::SetValue(const TValue& value) {
    // The value's kind picks the setter, and the setter converts to the field's type. A new kind
    // needs its own case, or it would be ignored without an error.
    switch (value.kind()) {
        case TValue::vkNull:
            Clear();
            break;
        case TValue::vkBoolean:
            SetAsBoolean(value.AsBoolean());
            break;
        case TValue::vkInteger:
            SetAsLargeInt(value.AsInteger());
            break;
        case TValue::vkFloat:
            SetAsFloat(value.AsFloat());
            break;
        case TValue::vkDateTime:
            SetAsDateTime(value.AsDateTime());
            break;
        case TValue::vkString:
            SetAsString(value.AsString());
            break;
    }
}

void TField::Clear() {
    // Writing no bytes matches IsNull, which goes by the size of a blob; the other types pass a
    // null pointer in place of a value.
    if (IsBlob())
        writeBlob({});
    else
        SetData(nullptr);
}

void TField::checkBlob() const {
    if (!IsBlob())
        DatabaseErrorFmt(msg::SNotBlobField, DisplayLabel());
}

int64_t TField::BlobSize() const {
    checkBlob();
    // Opens a stream just to ask its size, so IsNull on a blob field costs a stream as well.
    return dataSet_.CreateBlobStream(const_cast<TField&>(*this), bmRead)->Size();
}

void TField::LoadFromStream(TStream& stream) {
    checkBlob();
    auto blob = dataSet_.CreateBlobStream(*this, bmWrite);
    blob->CopyFrom(stream, 0);
}

void TField::SaveToStream(TStream& stream) const {
    checkBlob();
    auto blob = dataSet_.CreateBlobStream(const_cast<TField&>(*this), bmRead);
    stream.CopyFrom(*blob, 0);
}

void TField::LoadFromFile(const std::string& path) {
    // Checks the type before touching the file. The file is then read into memory in full before
    // the blob is opened for writing, so an exception while reading leaves the field as it was.
    checkBlob();
    TMemoryStream file;
    file.LoadFromFile(path);
    LoadFromStream(file);
}

void TField::SaveToFile(const std::string& path) const {
    checkBlob();
    // Collects the blob in memory first, so an exception while reading it comes before the file is
    // written.
    TMemoryStream content;
    SaveToStream(content);
    content.SaveToFile(path);
}

}  // namespace dataset
