/*
 * Sorts field types into families and gives the byte size of each one's value form. The families
 * decide how a value is converted, while the size tells a caller how large a buffer to provide.
 * Everything is a pure function of the type, plus the declared size for text forms.
 */
#include "platform/dataset/FieldTypeInfo.h"

#include <cstdint>

namespace dataset {

bool IsStringType(TFieldType type) {
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

bool IsBlobType(TFieldType type) {
    switch (type) {
        case ftBlob:
        case ftMemo:
        case ftGraphic:
        case ftFmtMemo:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
        case ftOraBlob:
        case ftOraClob:
            return true;
        default:
            return false;
    }
}

bool IsIntegerType(TFieldType type) {
    return type == ftSmallint || type == ftWord || type == ftInteger || type == ftAutoInc ||
           type == ftLargeint;
}

// ftBCD belongs here because its value form is a double; ftFMTBcd is decimal text and counts as
// numeric only.
bool IsFloatType(TFieldType type) {
    return type == ftFloat || type == ftCurrency || type == ftBCD;
}

bool IsDateTimeType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime;
}

bool IsNumericType(TFieldType type) {
    return IsIntegerType(type) || IsFloatType(type) || type == ftFMTBcd;
}

int FieldDataSize(TFieldType type, int size) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftFMTBcd:
            // The extra byte holds the terminating NUL: a size of 10 needs an 11-byte buffer. The
            // other cases ignore the size argument.
            return size + 1;
        case ftSmallint:
        case ftWord:
        case ftBoolean:
            return 2;
        case ftInteger:
        case ftAutoInc:
        case ftDate:
        case ftTime:
            return 4;
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftDateTime:
            return 8;
        default:
            return 0;
    }
}

std::string_view FieldTypeName(TFieldType type) {
    // Indexed by the enum's numeric value, so the order must match TFieldType exactly.
    static const char* const names[] = {
        "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
        "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
        "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
        "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
        "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet",
        "ftOraBlob",    "ftOraClob",    "ftVariant",  "ftInterface",   "ftIDispatch", "ftGuid"};
    // Handled apart from the table, which has no entry for it.
    if (type == ftFMTBcd)
        return "ftFMTBcd";
    int index = static_cast<int>(type);
    // Guards the array access against values cast from outside the table's range.
    if (index < 0 || index >= static_cast<int>(sizeof names / sizeof names[0]))
        return "ftUnknown";
    return names[index];
}

}  // namespace dataset
