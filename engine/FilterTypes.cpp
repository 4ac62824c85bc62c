/*
 * Sorts field types into families and picks the type of an arithmetic result. For the latter,
 * operands are compared by rank, the higher one wins, and some winners are then replaced by
 * integer or float.
 */
#include "engine/FilterTypes.h"

#include "platform/dataset/FieldTypeInfo.h"

namespace tome {
namespace {

int rank(dataset::TFieldType type) {
    switch (type) {
        case dataset::ftSmallint:
            return 0;
        case dataset::ftWord:
            return 1;
        case dataset::ftInteger:
        case dataset::ftAutoInc:
            return 2;
        case dataset::ftLargeint:
            return 3;
        case dataset::ftFloat:
        case dataset::ftBCD:
            return 4;
        case dataset::ftCurrency:
            return 5;
        default:
            return -1;
    }
}

}  // namespace

TExprTypeClass TypeClassOf(dataset::TFieldType type) {
    if (dataset::IsIntegerType(type) || dataset::IsFloatType(type))
        return TExprTypeClass::Number;
    if (dataset::IsStringType(type) || dataset::IsBlobType(type))
        return TExprTypeClass::Text;
    if (type == dataset::ftBoolean)
        return TExprTypeClass::Truth;
    if (dataset::IsDateTimeType(type))
        return TExprTypeClass::Temporal;
    return TExprTypeClass::Other;
}

bool IsIntegerResult(dataset::TFieldType type) {
    return dataset::IsIntegerType(type);
}

dataset::TFieldType NumberResultType(TExprOperator op, dataset::TFieldType left, dataset::TFieldType right) {
    // Decided before ranks are compared, so integer by integer and even currency by currency give
    // a float.
    if (op == toDIV)
        return dataset::ftFloat;
    dataset::TFieldType higher = rank(left) >= rank(right) ? left : right;
    // Smallint with word becomes integer. Integer and autoinc tie in rank, and this makes the
    // result integer whichever stands on the left.
    if (higher == dataset::ftSmallint || higher == dataset::ftWord || higher == dataset::ftAutoInc)
        return dataset::ftInteger;
    // BCD ties with float, so the order of operands does not matter here either.
    if (higher == dataset::ftBCD)
        return dataset::ftFloat;
    return higher;
}

}  // namespace tome
