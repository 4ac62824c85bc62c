// The grammar of filter expressions with its type checks, building the node tree.
// What an identifier names (a field) is left to the derived parser.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/FilterNode.h"
#include "engine/FilterSyntaxParser.h"

namespace tome {

class TExprParserBase : public TSyntaxParserBase {
  public:
    // Parses the whole text; raises EDatabaseError on a syntax or type error.
    std::unique_ptr<TExprNodes> ParseText(std::string_view text);

  protected:
    explicit TExprParserBase(const dataset::TFormatSettings& settings) : TSyntaxParserBase(settings) {}
    // A field reference for an identifier that is neither a function nor true/false.
    virtual TExprNode* NewFieldNode(const std::string& name) = 0;
    // Whether the name is a field (a field may be named like a function).
    virtual bool IsFieldName(const std::string& name) const = 0;
    TExprNodes& Nodes() { return *nodes_; }

  private:
    TExprNode* parseOr();
    TExprNode* parseAnd();
    TExprNode* parseNot();
    TExprNode* parseRelation();
    TExprNode* parseSum();
    TExprNode* parseProduct();
    TExprNode* parsePrimary();
    TExprNode* parseFunction(TExprFunction function);
    TExprNode* parseNumber();
    TExprNode* newOperator(TExprOperator op, dataset::TFieldType type, TExprNode* left, TExprNode* right);

    void checkTruth(const TExprNode* node) const;
    void checkComparison(TExprOperator op, TExprNode* left, TExprNode* right) const;
    dataset::TFieldType arithmeticType(TExprOperator op, TExprNode* left, TExprNode* right) const;
    void checkFunction(TExprNode* node) const;
    // Turns a text constant into a constant of a date or time type; false when it does not read so.
    bool convertTextConstant(TExprNode* node, dataset::TFieldType target) const;

    std::unique_ptr<TExprNodes> nodes_;
};

}  // namespace tome
