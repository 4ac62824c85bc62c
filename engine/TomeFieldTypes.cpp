/*
 * Answers, by type code, how the engine stores and treats a field. The functions take plain
 * integers, so codes without a case need an answer too: the yes-or-no tests return false and
 * SlotWidth raises an error. A type that is to become creatable needs a case in IsCreatableType
 * and a width in SlotWidth, and a reader and writer in the field codec that agree with that width.
 */
#include "engine/TomeFieldTypes.h"

#include "engine/TomeFormat.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"
#include "platform/dataset/FieldTypeInfo.h"

namespace tome {

using namespace dataset;

bool IsBlobType(int type) {
    return dataset::IsBlobType(static_cast<TFieldType>(type));
}

// A list of what is allowed, so a code not named here is refused. ftWideString and ftGuid are
// among those, although KeepsSize knows them.
bool IsCreatableType(int type) {
    switch (type) {
        case ftString:
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftBoolean:
        case ftFloat:
        case ftCurrency:
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftAutoInc:
        case ftBlob:
        case ftMemo:
        case ftGraphic:
        case ftFmtMemo:
        case ftFixedChar:
        case ftLargeint:
            return true;
        default:
            return false;
    }
}

bool KeepsSize(int type) {
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid;
}

// Decides whether CompareFieldValues treats a value as text or as a number, and whether
// usableIndex has to look at the case rule.
bool IsStringType(int type) {
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

int32_t SlotWidth(int type, int32_t size) {
    // The declared size plays no part for a blob type: its slot holds a descriptor of fixed size.
    if (IsBlobType(type))
        return kBlobDescriptorSize;
    switch (type) {
        case ftString:
        case ftFixedChar:
            // A damaged size must not produce a huge or negative record layout.
            if (size < 0 || size > kMaxStringSize)
                DatabaseError("General error");
            // One byte more than declared, for the terminator that SlotOfText leaves: a string of
            // size 20 takes 21 bytes.
            return size + 1;
        case ftSmallint:
        case ftWord:
        case ftBoolean:
            return 2;
        case ftInteger:
        case ftDate:
        case ftTime:
        case ftAutoInc:
            return 4;
        case ftFloat:
        case ftCurrency:
        case ftDateTime:
        case ftLargeint:
            return 8;
        default:
            DatabaseError("General error");
    }
}

}  // namespace tome
