/*
 * Connects the filter parser and evaluator to a dataset. Field names are resolved while the text
 * is parsed, and Accepts then runs the finished tree against the dataset's values, fetched by
 * field index. The dataset is held by reference and must outlive the compiled filter.
 */
#include "engine/FilterDataSetRow.h"

#include <memory>

#include "engine/FilterEvaluator.h"
#include "engine/FilterParser.h"

namespace tome {
namespace {

class TExpressionFilter : public dataset::TRecordFilter {
  public:
    TExpressionFilter(dataset::TDataSet& dataSet, const std::string& text) : row_(dataSet), evaluator_(row_) {
        nodes_ = TFilterParser(row_).Parse(text);
    }
    bool Accepts(dataset::TFilterOptions options) override { return evaluator_.Evaluate(*nodes_, options); }

  private:
    // The declaration order matters: evaluator_ keeps a reference to row_, so row_ has to be
    // constructed first and destroyed last.
    TFilterDataSetRow row_;
    TFilterEvaluator evaluator_;
    std::unique_ptr<TExprNodes> nodes_;
};

}  // namespace

bool TFilterDataSetRow::FindFilterField(std::string_view name, TFilterFieldInfo& info) const {
    dataset::TField* field = dataSet_.FindField(name);
    if (!field)
        return false;
    info.FieldNo = field->Index();
    info.DataType = field->DataType();
    info.Size = field->Size();
    return true;
}

// The returned view points into buffer_, so the next call invalidates it; callers must copy what
// they want to keep. An unknown field number gives an empty view.
std::string_view TFilterDataSetRow::FilterFieldValue(int fieldNo) {
    dataset::TField* field = dataSet_.Field(fieldNo);
    if (!field) {
        buffer_.clear();
    } else if (field->IsBlob()) {
        buffer_ = field->AsString();
    } else {
        // A field without a value reads as zero bytes, the stored form of "nothing".
        buffer_.assign(static_cast<size_t>(field->DataSize()) + 1, '\0');
        if (!field->GetData(buffer_.data()))
            std::fill(buffer_.begin(), buffer_.end(), '\0');
    }
    return buffer_;
}

dataset::TRecordFilterCompiler FilterExpressionCompiler() {
    return
        [](dataset::TDataSet& dataSet, const std::string& text) -> std::unique_ptr<dataset::TRecordFilter> {
            return std::make_unique<TExpressionFilter>(dataSet, text);
        };
}

}  // namespace tome
