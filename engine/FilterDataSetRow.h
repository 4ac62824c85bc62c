// Filter expressions over any dataset of the framework: the fields of its record under
// test are the row, and a compiler plugs the expressions into datasets that take one
// (such as the in-memory dataset).
#pragma once

#include <string>
#include <string_view>

#include "engine/FilterRowSource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RecordFilter.h"

namespace tome {

class TFilterDataSetRow : public TFilterRowSource {
  public:
    explicit TFilterDataSetRow(dataset::TDataSet& dataSet) : dataSet_(dataSet) {}

    bool FindFilterField(std::string_view name, TFilterFieldInfo& info) const override;
    std::string_view FilterFieldValue(int fieldNo) override;

  private:
    dataset::TDataSet& dataSet_;
    std::string buffer_;
};

// Parses filter texts against a dataset's fields (the system's formats) and evaluates
// them for its record under test.
dataset::TRecordFilterCompiler FilterExpressionCompiler();

}  // namespace tome
