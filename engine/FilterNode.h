// The parsed form of a filter expression: a tree of nodes owned by one TExprNodes list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dataset/FieldType.h"

namespace tome {

enum TExprNodeKind { enField, enConst, enFunc, enOperator };

enum TExprOperator {
    toNone,
    toEQ,
    toNE,
    toGT,
    toLT,
    toGE,
    toLE,
    toNOT,
    toAND,
    toOR,
    toADD,
    toSUB,
    toMUL,
    toDIV,
    toLIKE,
    toIN,
};

enum TExprFunction {
    fnUpper,
    fnLower,
    fnTrim,
    fnTrimLeft,
    fnTrimRight,
    fnSubstring,
    fnYear,
    fnMonth,
    fnDay,
    fnHour,
    fnMinute,
    fnSecond,
    fnGetDate,
};

// A value in its stored meaning: integers, truth values (0/1), day numbers of dates and
// milliseconds of times in Int; floats and date-time milliseconds in Float; texts in Text.
struct TExprValue {
    int64_t Int = 0;
    double Float = 0;
    std::string Text;
};

class TExprNode {
  public:
    TExprNodeKind Kind = enConst;
    dataset::TFieldType DataType = dataset::ftUnknown;  // ftBoolean for truth values
    TExprValue Value;                                   // constants; results while evaluating
    TExprOperator Operator = toNone;
    TExprNode* Left = nullptr;   // operand of NOT, left operand otherwise
    TExprNode* Right = nullptr;  // right operand
    int FieldNo = 0;             // field references
    TExprFunction Function = fnUpper;
    std::vector<TExprNode*> Args;  // function arguments; the value list of IN
    int PartialLength = -1;        // text constants: characters before the first "*"
    // Integer arithmetic whose result left the 64-bit range holds it as a float for that
    // evaluation; this keeps the integer type it was parsed with.
    dataset::TFieldType IntegerType = dataset::ftUnknown;
};

class TExprNodes {
  public:
    TExprNode* NewNode(TExprNodeKind kind, dataset::TFieldType type);
    TExprNode* Root() const { return root_; }
    void SetRoot(TExprNode* root) { root_ = root; }
    size_t Count() const { return nodes_.size(); }

  private:
    std::vector<std::unique_ptr<TExprNode>> nodes_;
    TExprNode* root_ = nullptr;
};

}  // namespace tome
