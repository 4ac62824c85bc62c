// The filter parser: filter expressions over the fields of a row source, looked up by
// name while parsing.
#pragma once

#include <memory>
#include <string_view>

#include "engine/FilterExprParser.h"
#include "engine/FilterRowSource.h"

namespace tome {

class TFilterParser : public TExprParserBase {
  public:
    explicit TFilterParser(const TFilterRowSource& source,
                           const dataset::TFormatSettings& settings = dataset::FormatSettings())
        : TExprParserBase(settings), source_(source) {}

    std::unique_ptr<TExprNodes> Parse(std::string_view text) { return ParseText(text); }

  protected:
    // Raises the framework's "Field '%s' not found" for a name the source does not have.
    TExprNode* NewFieldNode(const std::string& name) override;
    bool IsFieldName(const std::string& name) const override;

  private:
    const TFilterRowSource& source_;
};

}  // namespace tome
