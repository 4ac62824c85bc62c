/*
 * Builds the node tree of a filter by recursive descent, checking types as it goes. ParseText
 * fetches the first token and calls parseOr; from there the levels run through AND, NOT,
 * comparison, sum and product to parsePrimary, and the deeper level binds tighter. A level starts
 * on its first token and leaves the current token just after what it consumed. Operand types are
 * checked before an operator node is made, and that check may rewrite a text constant into a date
 * or time constant. Errors are raised as exceptions, so no level returns a partial result.
 */
#include "engine/FilterExprParser.h"

#include "engine/FilterMessages.h"
#include "engine/FilterTemporal.h"
#include "engine/FilterText.h"
#include "engine/FilterTypes.h"
#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DateTime.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/NumberText.h"

namespace tome {
namespace {

using dataset::TFieldType;
using TC = TExprTypeClass;

// Marked noreturn so that functions such as arithmeticType can end in this call without returning
// a value.
[[noreturn]] void typeMismatch() {
    dataset::DatabaseError(filtermsg::STypeMismatch);
}

// Writes function only on a match; on false the caller's variable is left as it was and must not
// be read.
bool findFunction(std::string_view name, TExprFunction& function) {
    static const struct {
        const char* name;
        TExprFunction function;
    } functions[] = {
        {"UPPER", fnUpper},       {"LOWER", fnLower},         {"TRIM", fnTrim},
        {"TRIMLEFT", fnTrimLeft}, {"TRIMRIGHT", fnTrimRight}, {"SUBSTRING", fnSubstring},
        {"YEAR", fnYear},         {"MONTH", fnMonth},         {"DAY", fnDay},
        {"HOUR", fnHour},         {"MINUTE", fnMinute},       {"SECOND", fnSecond},
        {"GETDATE", fnGetDate},
    };
    for (const auto& f : functions) {
        if (dataset::SameName(name, f.name)) {
            function = f.function;
            return true;
        }
    }
    return false;
}

// toNone means the symbol is no comparison, as with the ")" or "," that ends an operand;
// parseRelation then leaves the token for its caller.
TExprOperator relationalOperator(TSymbol symbol) {
    switch (symbol) {
        case TSymbol::EQ:
            return toEQ;
        case TSymbol::NE:
            return toNE;
        case TSymbol::LT:
            return toLT;
        case TSymbol::GT:
            return toGT;
        case TSymbol::LE:
            return toLE;
        case TSymbol::GE:
            return toGE;
        default:
            return toNone;
    }
}

TC classOf(const TExprNode* node) {
    return TypeClassOf(node->DataType);
}

// True for literals only. A text joined with "+" is an operator node, so it is never converted to
// a date or time.
bool isTextConstant(const TExprNode* node) {
    return node->Kind == enConst && classOf(node) == TC::Text;
}

}  // namespace

// Nodes() is usable only while this runs: the list is created here and moved out to the caller at
// the end. The root need not be a truth value, so a bare "pr_id" parses.
std::unique_ptr<TExprNodes> TExprParserBase::ParseText(std::string_view text) {
    nodes_ = std::make_unique<TExprNodes>();
    StartText(text);
    NextToken();
    TExprNode* root = parseOr();
    // The grammar stops at the first token it can't use. In "pr_id = 1 = 2" the second "=" is left
    // over and is caught here.
    if (Token().Kind != TTokenKind::End)
        dataset::DatabaseError(filtermsg::SIncorrectlyTerminated);
    nodes_->SetRoot(root);
    return std::move(nodes_);
}

// The callers check the operands first and pass the result type. right is null for NOT, and also
// for IN, which keeps its values in Args.
TExprNode* TExprParserBase::newOperator(TExprOperator op, TFieldType type, TExprNode* left,
                                        TExprNode* right) {
    TExprNode* node = nodes_->NewNode(enOperator, type);
    node->Operator = op;
    node->Left = left;
    node->Right = right;
    return node;
}

// Groups from the left: a OR b OR c becomes (a OR b) OR c. Without an OR the operand is passed up
// unchecked, which lets this level also parse plain values such as function arguments.
TExprNode* TExprParserBase::parseOr() {
    TExprNode* left = parseAnd();
    while (IsWord("OR")) {
        NextToken();
        TExprNode* right = parseAnd();
        // Both checks wait until the right side is parsed, so an error inside the right operand is
        // reported before a wrong type on the left.
        checkTruth(left);
        checkTruth(right);
        left = newOperator(toOR, dataset::ftBoolean, left, right);
    }
    return left;
}

TExprNode* TExprParserBase::parseAnd() {
    TExprNode* left = parseNot();
    while (IsWord("AND")) {
        NextToken();
        TExprNode* right = parseNot();
        checkTruth(left);
        checkTruth(right);
        left = newOperator(toAND, dataset::ftBoolean, left, right);
    }
    return left;
}

// NOT takes one whole relation: "NOT flag AND pr_id > 1" is (NOT flag) AND (pr_id > 1), and NOT
// before a comparison negates its result.
TExprNode* TExprParserBase::parseNot() {
    if (!IsWord("NOT"))
        return parseRelation();
    NextToken();
    TExprNode* operand = parseRelation();
    checkTruth(operand);
    return newOperator(toNOT, dataset::ftBoolean, operand, nullptr);
}

// Takes at most one comparison, LIKE or IN after the first sum; comparisons don't chain. Without
// one, the sum itself is the result.
TExprNode* TExprParserBase::parseRelation() {
    TExprNode* left = parseSum();
    if (Token().Kind == TTokenKind::Symbol) {
        TExprOperator op = relationalOperator(Token().Symbol);
        if (op == toNone)
            return left;
        NextToken();
        TExprNode* right = parseSum();
        checkComparison(op, left, right);
        return newOperator(op, dataset::ftBoolean, left, right);
    }
    if (Token().Kind == TTokenKind::Like) {
        NextToken();
        TExprNode* right = parseSum();
        // LIKE converts nothing, so both sides must already be text, and a date on the left is
        // refused.
        if (classOf(left) != TC::Text || classOf(right) != TC::Text)
            typeMismatch();
        return newOperator(toLIKE, dataset::ftBoolean, left, right);
    }
    if (Token().Kind == TTokenKind::In) {
        NextToken();
        if (!IsSymbol(TSymbol::LParen))
            TokenError(filtermsg::SLeftParenExpected);
        NextToken();
        // The node is made before the list is read, because the values are appended to its Args as
        // they are parsed.
        TExprNode* node = newOperator(toIN, dataset::ftBoolean, left, nullptr);
        for (;;) {
            // An empty list fails here, since parseOr finds ")" where it needs an expression.
            TExprNode* value = parseOr();
            // Each value is checked as if compared with "=", so in d IN ('12/31/1999',
            // '2000-01-01') both texts become constants of the type of d.
            checkComparison(toEQ, left, value);
            node->Args.push_back(value);
            if (IsSymbol(TSymbol::Comma)) {
                NextToken();
                continue;
            }
            if (IsSymbol(TSymbol::RParen))
                break;
            TokenError(Token().Kind == TTokenKind::End ? filtermsg::SRightParenExpected
                                                       : filtermsg::SRightParenOrCommaExpected);
        }
        NextToken();
        return node;
    }
    return left;
}

// The loop groups from the left, and products are complete before they arrive here: lvl - 1 - 2 *
// 3 becomes (lvl - 1) - (2 * 3).
TExprNode* TExprParserBase::parseSum() {
    TExprNode* left = parseProduct();
    while (IsSymbol(TSymbol::Plus) || IsSymbol(TSymbol::Minus)) {
        // The operator must be read before NextToken replaces the current token.
        TExprOperator op = IsSymbol(TSymbol::Plus) ? toADD : toSUB;
        NextToken();
        TExprNode* right = parseProduct();
        left = newOperator(op, arithmeticType(op, left, right), left, right);
    }
    return left;
}

TExprNode* TExprParserBase::parseProduct() {
    TExprNode* left = parsePrimary();
    while (IsSymbol(TSymbol::Star) || IsSymbol(TSymbol::Slash)) {
        TExprOperator op = IsSymbol(TSymbol::Star) ? toMUL : toDIV;
        NextToken();
        TExprNode* right = parsePrimary();
        left = newOperator(op, arithmeticType(op, left, right), left, right);
    }
    return left;
}

// Except for function calls, a branch leaves its last token current and the NextToken at the end
// steps past it. parseFunction has already consumed its ")", so that branch returns directly.
TExprNode* TExprParserBase::parsePrimary() {
    const TToken& token = Token();
    TExprNode* node = nullptr;
    switch (token.Kind) {
        case TTokenKind::Identifier: {
            TExprFunction function;
            if (findFunction(token.Text, function)) {
                // A function name counts as a call only if "(" follows, so "year = 0 and YEAR(d) >
                // year" can use a field and a function of the same name.
                if (NextIsLeftParen()) {
                    NextToken();  // the "("
                    NextToken();
                    return parseFunction(function);
                }
                if (!IsFieldName(token.Text)) {
                    // Moves on to the token after the name, so that the error reports what stands
                    // in place of "(": for "UPPER name = 'A'" that is 'name'.
                    NextToken();
                    TokenError(filtermsg::SLeftParenExpected);
                }
            }
            // Tested before the field lookup, so a field with such a name must be written in
            // brackets.
            if (dataset::SameName(token.Text, dataset::msg::STrue) ||
                dataset::SameName(token.Text, dataset::msg::SFalse)) {
                node = nodes_->NewNode(enConst, dataset::ftBoolean);
                node->Value.Int = dataset::SameName(token.Text, dataset::msg::STrue) ? 1 : 0;
            } else {
                node = NewFieldNode(token.Text);
            }
            break;
        }
        case TTokenKind::FieldName:
            // A bracketed name goes straight to the field lookup and is not taken for a function
            // or a truth value.
            node = NewFieldNode(token.Text);
            break;
        case TTokenKind::Number:
            node = parseNumber();
            break;
        case TTokenKind::String:
            node = nodes_->NewNode(enConst, dataset::ftString);
            node->Value.Text = token.Text;
            // Records where the first "*" stands: 2 for 'ab*c*', -1 for a text without one.
            node->PartialLength = PartialLength(token.Text);
            break;
        default:
            if (IsSymbol(TSymbol::LParen)) {
                NextToken();
                // Parentheses restart at the lowest level, so they can hold any expression. They
                // leave no node of their own; only the tree's shape shows them.
                node = parseOr();
                if (!IsSymbol(TSymbol::RParen))
                    TokenError(filtermsg::SRightParenExpected);
                break;
            }
            TokenError(filtermsg::SExpressionExpected);
    }
    NextToken();
    return node;
}

// Whole numbers in the 32-bit range become ftInteger, the rest ftFloat: 2147483647 stays an
// integer and 2147483648 becomes a float. Text that reads as neither, such as "12e", raises. The
// token stays current for parsePrimary.
TExprNode* TExprParserBase::parseNumber() {
    const std::string& text = Token().Text;
    int64_t i;
    if (dataset::TryStrToInt64(text, i) && i >= INT32_MIN && i <= INT32_MAX) {
        TExprNode* node = nodes_->NewNode(enConst, dataset::ftInteger);
        node->Value.Int = i;
        return node;
    }
    double d;
    if (!dataset::TryStrToFloat(text, d, Settings()))
        dataset::DatabaseErrorFmt(filtermsg::SInvalidNumber, text);
    TExprNode* node = nodes_->NewNode(enConst, dataset::ftFloat);
    node->Value.Float = d;
    return node;
}

// The node starts as ftUnknown; checkFunction gives it its type once the arguments are there. An
// immediate ")" leaves Args empty, which only GETDATE accepts.
TExprNode* TExprParserBase::parseFunction(TExprFunction function) {
    // The current token follows the "(".
    TExprNode* node = nodes_->NewNode(enFunc, dataset::ftUnknown);
    node->Function = function;
    if (!IsSymbol(TSymbol::RParen)) {
        for (;;) {
            node->Args.push_back(parseOr());
            if (IsSymbol(TSymbol::Comma)) {
                NextToken();
                continue;
            }
            if (IsSymbol(TSymbol::RParen))
                break;
            TokenError(filtermsg::SRightParenOrCommaExpected);
        }
    }
    NextToken();
    checkFunction(node);
    return node;
}

// Checks the number and types of the arguments and sets the result type. A text constant is not
// converted here, so YEAR('12/31/1999') is refused.
void TExprParserBase::checkFunction(TExprNode* node) const {
    const auto& args = node->Args;
    // Compares exact types rather than classes, because YEAR must refuse a time and HOUR a plain
    // date although they share the temporal class.
    auto oneArgOf = [&](std::initializer_list<TFieldType> types) {
        if (args.size() != 1)
            typeMismatch();
        for (TFieldType t : types)
            if (args[0]->DataType == t)
                return;
        typeMismatch();
    };
    switch (node->Function) {
        case fnUpper:
        case fnLower:
        case fnTrim:
        case fnTrimLeft:
        case fnTrimRight:
            if (args.size() != 1 || classOf(args[0]) != TC::Text)
                typeMismatch();
            node->DataType = dataset::ftString;
            break;
        case fnSubstring:
            if (args.size() != 3 || classOf(args[0]) != TC::Text)
                typeMismatch();
            // The second and third arguments must be integer literals; a field or even 1 + 1 is
            // refused.
            for (size_t i = 1; i < 3; ++i)
                if (args[i]->Kind != enConst || !IsIntegerResult(args[i]->DataType))
                    typeMismatch();
            node->DataType = dataset::ftString;
            break;
        case fnYear:
        case fnMonth:
        case fnDay:
            oneArgOf({dataset::ftDate, dataset::ftDateTime});
            node->DataType = dataset::ftInteger;
            break;
        case fnHour:
        case fnMinute:
        case fnSecond:
            oneArgOf({dataset::ftTime, dataset::ftDateTime});
            node->DataType = dataset::ftInteger;
            break;
        case fnGetDate:
            if (!args.empty())
                typeMismatch();
            node->DataType = dataset::ftDateTime;
            // The clock is read here, while parsing, and the moment is stored in the node as
            // milliseconds.
            node->Value.Float = dataset::TimeStampToMSecs(dataset::DateTimeToTimeStamp(dataset::Now()));
            break;
    }
}

void TExprParserBase::checkTruth(const TExprNode* node) const {
    if (node->DataType != dataset::ftBoolean)
        typeMismatch();
}

// The node changes only on success, as the text is first read into a local value. PartialLength
// goes back to -1 because the constant is no longer a text.
bool TExprParserBase::convertTextConstant(TExprNode* node, TFieldType target) const {
    TExprValue value;
    if (!ReadTemporalConstant(node->Value.Text, target, Settings(), value))
        return false;
    node->DataType = target;
    node->Value = value;
    node->PartialLength = -1;
    return true;
}

// Despite being const, this may rewrite an operand: in d = '12/31/1999' the text becomes a
// constant of the type of d. It works for a text on either side.
void TExprParserBase::checkComparison(TExprOperator op, TExprNode* left, TExprNode* right) const {
    if (classOf(left) == TC::Temporal && isTextConstant(right)) {
        if (!convertTextConstant(right, left->DataType))
            typeMismatch();
    } else if (classOf(right) == TC::Temporal && isTextConstant(left)) {
        if (!convertTextConstant(left, right->DataType))
            typeMismatch();
    }
    // Read only after the conversion, which changes a node's type and so its class.
    TC l = classOf(left), r = classOf(right);
    // Operands of the class Other can't be compared, not even with each other.
    if (l != r || l == TC::Other)
        typeMismatch();
    // Truth values have no order: flag = True is accepted, flag < True is not.
    if (l == TC::Truth && op != toEQ && op != toNE)
        typeMismatch();
}

// Gives the result type of + - * / or raises. Number with number works for the four operators,
// text with text only for "+", and dates and times only for the cases below.
TFieldType TExprParserBase::arithmeticType(TExprOperator op, TExprNode* left, TExprNode* right) const {
    TC l = classOf(left), r = classOf(right);
    if (l == TC::Number && r == TC::Number)
        return NumberResultType(op, left->DataType, right->DataType);
    if (op == toADD && l == TC::Text && r == TC::Text)
        return dataset::ftString;
    if (op == toSUB) {
        // Only a text on the left of "-" is converted, and only against a date-time: '12/31/1999'
        // - dt works, d - '12/31/1999' does not.
        if (isTextConstant(left) && right->DataType == dataset::ftDateTime) {
            if (!convertTextConstant(left, dataset::ftDateTime))
                typeMismatch();
            return dataset::ftFloat;
        }
        bool dateOrTime = left->DataType == dataset::ftDate || left->DataType == dataset::ftTime;
        bool rightDateOrTime = right->DataType == dataset::ftDate || right->DataType == dataset::ftTime;
        // A date or time minus another, or minus a number, gives an integer. A date-time on the
        // right is not covered, so d - dt is refused although dt - d gives a float.
        if (dateOrTime && (rightDateOrTime || r == TC::Number))
            return dataset::ftInteger;
        if (left->DataType == dataset::ftDateTime && (r == TC::Temporal || r == TC::Number))
            return dataset::ftFloat;
    }
    // Adding a number keeps the left type, so d + 1 is still a date. The order matters: 1 + d is
    // refused.
    if (op == toADD && l == TC::Temporal && r == TC::Number)
        return left->DataType;
    typeMismatch();
}

}  // namespace tome
