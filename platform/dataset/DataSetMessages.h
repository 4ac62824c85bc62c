// The texts of the dataset framework's errors and words, kept in one place.
#pragma once

namespace dataset::msg {

// Words
inline constexpr const char* SNothing = "nothing";
// FieldMatches compares sought text with these two words, so changing them also changes which text
// finds a boolean field.
inline constexpr const char* STrue = "True";
inline constexpr const char* SFalse = "False";

// Dataset and field errors
inline constexpr const char* SFieldNotFound = "Field '%s' not found";
// Each %s is filled in order by the raising code, so a rewording must keep the number and order of
// the placeholders.
inline constexpr const char* SDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
// Raised by Delete when there is no current record; Edit starts a new record in that case instead.
inline constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
// The tests compare this text literally, as they do the texts for a missing field, a required
// field and a missing bookmark.
inline constexpr const char* SFieldReadOnly = "Field '%s' cannot be modified";
// Filled with the field's display label: for the field id it reads "Field 'id' must have a value".
inline constexpr const char* SFieldRequired = "Field '%s' must have a value";
inline constexpr const char* SNotBlobField = "Field '%s' is not a blob field";
// In the conversion errors the rejected value comes first and the field second.
inline constexpr const char* SInvalidIntegerValue = "'%s' is not a valid integer value for field '%s'";
inline constexpr const char* SInvalidFloatValue = "'%s' is not a valid floating point value for field '%s'";
inline constexpr const char* SInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* SInvalidDateTimeValue = "'%s' is not a valid date and time value for field '%s'";
// Takes four texts in this order: the value, the field, the lowest and the highest allowed value.
inline constexpr const char* SFieldRangeError =
    "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr const char* SBookmarkNotFound = "Bookmark not found";
inline constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";
inline constexpr const char* SFilterNotSupported = "Filter expressions are not supported by this dataset";
// Raised before a search starts, for example when "id;name" comes with a single value.
inline constexpr const char* SFieldCountMismatch = "Number of key fields and key values differ";

// Streams and files
inline constexpr const char* SStreamReadError = "Stream read error";
inline constexpr const char* SStreamWriteError = "Stream write error";
inline constexpr const char* SCannotOpenFile = "Cannot open file \"%s\"";
inline constexpr const char* SCannotCreateFile = "Cannot create file \"%s\"";

}  // namespace dataset::msg
