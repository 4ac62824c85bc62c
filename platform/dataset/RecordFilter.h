// A compiled filter text that a dataset evaluates for the record it is testing. The
// framework does not know the expression language; whoever knows it supplies a compiler.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/dataset/DataSet.h"

namespace dataset {

class TRecordFilter {
  public:
    virtual ~TRecordFilter() = default;
    // Whether the dataset's record under test passes.
    virtual bool Accepts(TFilterOptions options) = 0;
};

// Parses `text` against the fields of `dataSet`; raises EDatabaseError on a bad text.
using TRecordFilterCompiler =
    std::function<std::unique_ptr<TRecordFilter>(TDataSet& dataSet, const std::string& text)>;

}  // namespace dataset
