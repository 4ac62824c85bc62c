// The type families of filter expressions and the result types of arithmetic.
#pragma once

#include "engine/FilterNode.h"
#include "platform/dataset/FieldType.h"

namespace tome {

enum class TExprTypeClass { Number, Text, Truth, Temporal, Other };

TExprTypeClass TypeClassOf(dataset::TFieldType type);
bool IsIntegerResult(dataset::TFieldType type);  // numbers held in TExprValue::Int
// Result of number op number: the higher rank (small integers and words widen to
// integer; "/" always gives a float).
dataset::TFieldType NumberResultType(TExprOperator op, dataset::TFieldType left, dataset::TFieldType right);

}  // namespace tome
