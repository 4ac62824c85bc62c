// Evaluates a parsed filter expression for the current row of a row source.
#pragma once

#include "engine/FilterNode.h"
#include "engine/FilterRowSource.h"
#include "platform/dataset/DataSet.h"

namespace tome {

class TFilterEvaluator {
  public:
    explicit TFilterEvaluator(TFilterRowSource& source) : source_(source) {}

    // Whether the current row passes: the result is not zero (for a result that is no
    // truth value, its first stored byte decides). Raises on a division by zero.
    bool Evaluate(TExprNodes& nodes, dataset::TFilterOptions options);

  private:
    void eval(TExprNode& node);
    void readField(TExprNode& node);
    void evalOperator(TExprNode& node);
    void evalArithmetic(TExprNode& node);
    void evalFunction(TExprNode& node);
    bool compare(TExprOperator op, const TExprNode& left, const TExprNode& right) const;
    bool truth(const TExprNode& node) const;

    TFilterRowSource& source_;
    dataset::TFilterOptions options_ = 0;
};

}  // namespace tome
