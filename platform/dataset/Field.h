// One field of a dataset: its definition, display settings and typed access to the value
// of the dataset's current record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dataset/DateTime.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/Stream.h"
#include "platform/dataset/Value.h"

namespace dataset {

class TDataSet;
class TField;
using TFieldNotifyEvent = std::function<void(TField&)>;

class TField {
  public:
    TField(TDataSet& dataSet, const TFieldDef& def, int index);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet& DataSet() const { return dataSet_; }
    const std::string& FieldName() const { return def_.Name; }
    TFieldType DataType() const { return def_.DataType; }
    int Size() const { return def_.Size; }
    int FieldNo() const { return def_.FieldNo; }  // 1-based position in the field definitions
    int Index() const { return index_; }          // 0-based position in the dataset's fields
    int DataSize() const;                         // bytes of the value form (FieldTypeInfo.h)
    bool IsBlob() const;

    const std::string& DisplayLabel() const { return displayLabel_.empty() ? def_.Name : displayLabel_; }
    void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }
    // Characters a view shows and lets the user type: the size of a string field.
    int DisplayWidth() const { return displayWidth_; }
    void SetDisplayWidth(int width) { displayWidth_ = width; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }

    // Reading: a field without a value reads as empty text, 0, false.
    bool IsNull() const;
    std::string AsString() const;  // blobs: their bytes; booleans "True"/"False"
    int32_t AsInteger() const;
    int64_t AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    TValue Value() const;
    std::string DisplayText() const { return AsString(); }

    // Writing needs the dataset in edit or insert state. Empty text clears a non-text field.
    void SetAsString(std::string_view text);
    void SetAsInteger(int32_t value) { SetAsLargeInt(value); }
    void SetAsLargeInt(int64_t value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(TDateTime value);
    void SetValue(const TValue& value);
    void Clear();

    // Blob fields.
    int64_t BlobSize() const;
    void LoadFromStream(TStream& stream);  // the stream's whole content
    void SaveToStream(TStream& stream) const;
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;

    // Raw value form; GetData is false when the field has no value; SetData(nullptr) clears.
    bool GetData(void* buffer) const;
    void SetData(const void* buffer);

    TFieldNotifyEvent OnChange;

  private:
    void checkBlob() const;
    bool readText(std::string& text) const;
    void writeText(std::string_view text);
    // Stores an ftFMTBcd value; `value` (as given) names it when it is too wide.
    void writeDecimal(const std::string& digits, const std::string& value);
    void writeBlob(std::string_view bytes);
    [[noreturn]] void rangeError(const std::string& value, const std::string& low,
                                 const std::string& high) const;

    TDataSet& dataSet_;
    TFieldDef def_;
    int index_;
    std::string displayLabel_;
    int displayWidth_;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_;
};

}  // namespace dataset
