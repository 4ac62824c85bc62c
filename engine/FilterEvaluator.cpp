/*
 * Computes a filter expression by walking its tree and leaving the result of a node in that node's
 * own Value, where the parent reads it. The same tree is reused from row to row, so values are
 * overwritten and one tree must not be evaluated by two threads at once. Arithmetic nodes may even
 * change their DataType for a row whose integer result overflows, and get it back on the next. The
 * filter options are kept for the length of the walk because comparisons and LIKE depend on them.
 */
#include "engine/FilterEvaluator.h"

#include <cmath>
#include <cstring>

#include "engine/FilterMessages.h"
#include "engine/FilterTemporal.h"
#include "engine/FilterText.h"
#include "engine/FilterTypes.h"
#include "engine/TomeCollation.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DateTime.h"
#include "platform/dataset/FieldTypeInfo.h"

namespace tome {
namespace {

using dataset::TFieldType;
using TC = TExprTypeClass;

// Copies at most sizeof(T) bytes and leaves the rest zero, so a short or empty view never causes a
// read past its end; an empty one gives 0. memcpy also avoids any alignment demand on the source
// bytes.
template <typename T>
T load(std::string_view bytes) {
    T value{};
    std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
    return value;
}

// Integers above 2^53 may lose their last digits here, which is why integer pairs are handled
// without this function where exactness matters.
double numberOf(const TExprNode& node) {
    return IsIntegerResult(node.DataType) ? static_cast<double>(node.Value.Int) : node.Value.Float;
}

// The stored date-time milliseconds of a date (at midnight) or a date-time.
double msecsOf(const TExprNode& node) {
    return node.DataType == dataset::ftDate ? static_cast<double>(node.Value.Int) * kMSecsPerDay
                                            : node.Value.Float;
}

// A NaN difference gives 0, so the comparison treats its operands as equal.
int sign(double d) {
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// `c` is a three-way result of which just the sign counts. An operator that is not a comparison
// gives false.
bool applyOperator(TExprOperator op, int c) {
    switch (op) {
        case toEQ:
            return c == 0;
        case toNE:
            return c != 0;
        case toLT:
            return c < 0;
        case toGT:
            return c > 0;
        case toGE:
            return !(c < 0);
        case toLE:
            return !(c > 0);
        default:
            return false;
    }
}

}  // namespace

// The options must be stored before the walk starts, as compare and evalOperator read them. A tree
// without a root rejects the row.
bool TFilterEvaluator::Evaluate(TExprNodes& nodes, dataset::TFilterOptions options) {
    options_ = options;
    if (!nodes.Root())
        return false;
    eval(*nodes.Root());
    return truth(*nodes.Root());
}

// The low-byte rule means that a nonzero number can still be false: 256 is 0x100, its low byte is
// 0, and the row is rejected, while 1 passes. For floats the first byte in memory decides, so on a
// little-endian machine 2.5 is false (its lowest mantissa byte is 0) and 0.1 is true.
bool TFilterEvaluator::truth(const TExprNode& node) const {
    if (node.DataType == dataset::ftBoolean)
        return node.Value.Int != 0;
    // Anything else: its first stored byte.
    TC c = TypeClassOf(node.DataType);
    if (c == TC::Text)
        return !node.Value.Text.empty() && node.Value.Text[0] != '\0';
    if (node.DataType == dataset::ftDateTime || (c == TC::Number && !IsIntegerResult(node.DataType))) {
        unsigned char first;
        std::memcpy(&first, &node.Value.Float, 1);
        return first != 0;
    }
    return (node.Value.Int & 0xFF) != 0;
}

// Constants need no work, since their Value was filled in before evaluation.
void TFilterEvaluator::eval(TExprNode& node) {
    switch (node.Kind) {
        case enConst:
            break;
        case enField:
            readField(node);
            break;
        case enFunc:
            evalFunction(node);
            break;
        case enOperator:
            evalOperator(node);
            break;
    }
}

// Widens the stored bytes to the 64-bit integer, double or text that the rest of the evaluator
// works with. The stored type decides about the sign: the bytes FF FF become -1 as ftSmallint but
// 65535 as ftWord. The bytes are copied into the node because the source may reuse its buffer for
// the next field.
void TFilterEvaluator::readField(TExprNode& node) {
    std::string_view bytes = source_.FilterFieldValue(node.FieldNo);
    TFieldType type = node.DataType;
    switch (type) {
        case dataset::ftSmallint:
        case dataset::ftBoolean:
            node.Value.Int = load<int16_t>(bytes);
            break;
        case dataset::ftWord:
            node.Value.Int = load<uint16_t>(bytes);
            break;
        case dataset::ftInteger:
        case dataset::ftAutoInc:
        case dataset::ftDate:
        case dataset::ftTime:
            node.Value.Int = load<int32_t>(bytes);
            break;
        case dataset::ftLargeint:
            node.Value.Int = load<int64_t>(bytes);
            break;
        case dataset::ftFloat:
        case dataset::ftCurrency:
        case dataset::ftBCD:
        case dataset::ftDateTime:
            node.Value.Float = load<double>(bytes);
            break;
        default:
            // Blob text keeps its full length, zero bytes included. Other text ends at the first
            // zero byte, because the source hands over a fixed-size buffer padded with zeros.
            if (dataset::IsBlobType(type))
                node.Value.Text.assign(bytes);
            else
                node.Value.Text.assign(bytes.substr(0, bytes.find('\0')));
            break;
    }
    // Any nonzero stored value, such as -1, becomes 1.
    if (type == dataset::ftBoolean)
        node.Value.Int = node.Value.Int != 0;
}

// The left operand's type class selects the rule, which yields a three-way result for
// applyOperator. Combinations without a rule return false directly, whatever the operator, so even
// "not equal" fails for them.
bool TFilterEvaluator::compare(TExprOperator op, const TExprNode& left, const TExprNode& right) const {
    TC c = TypeClassOf(left.DataType);
    int result = 0;
    if (c == TC::Number) {
        // Compared as integers, since doubles would make 9007199254740993 and 9007199254740992
        // equal.
        if (IsIntegerResult(left.DataType) && IsIntegerResult(right.DataType))
            result = left.Value.Int < right.Value.Int ? -1 : left.Value.Int > right.Value.Int ? 1 : 0;
        else
            result = sign(numberOf(left) - numberOf(right));
    } else if (c == TC::Text) {
        std::string_view a = left.Value.Text, b = right.Value.Text;
        // A partial constant compares by prefix, and just when it stands on the right. With 'ab*'
        // and a PartialLength of 2, "abc" is cut to "ab" and equals it; for the same reason "abc"
        // is not greater than 'ab*'. The byte length of the prefix is worked out separately for
        // the two sides, as equal character counts can take different numbers of bytes.
        if (!(options_ & dataset::foNoPartialCompare) && right.Kind == enConst && right.PartialLength >= 0) {
            size_t n = static_cast<size_t>(right.PartialLength);
            a = a.substr(0, CharPrefixBytes(a, n));
            b = b.substr(0, CharPrefixBytes(b, n));
        }
        result = CompareText(a, b, (options_ & dataset::foCaseInsensitive) != 0);
    } else if (c == TC::Truth) {
        result = static_cast<int>(left.Value.Int != 0) - static_cast<int>(right.Value.Int != 0);
    } else if (c == TC::Temporal) {
        TFieldType l = left.DataType, r = right.DataType;
        if (l == dataset::ftTime || r == dataset::ftTime) {
            if (l != r)
                return false;  // a time against a date or date-time has no rule
            result = left.Value.Int < right.Value.Int ? -1 : left.Value.Int > right.Value.Int ? 1 : 0;
        } else if (l == dataset::ftDate && r == dataset::ftDate) {
            result = left.Value.Int < right.Value.Int ? -1 : left.Value.Int > right.Value.Int ? 1 : 0;
        } else {
            // Mixed date and date-time: both go to milliseconds, so a date equals a date-time just
            // when the latter is exactly midnight of that day.
            result = sign(msecsOf(left) - msecsOf(right));
        }
    } else {
        return false;
    }
    return applyOperator(op, result);
}

void TFilterEvaluator::evalOperator(TExprNode& node) {
    switch (node.Operator) {
        case toAND:
            eval(*node.Left);
            // The right side is evaluated inside the && so that a false left side skips it, along
            // with any division by zero it holds. Its nodes then still carry values from an
            // earlier row, which must not be read.
            node.Value.Int = truth(*node.Left) && (eval(*node.Right), truth(*node.Right));
            return;
        case toOR:
            eval(*node.Left);
            node.Value.Int = truth(*node.Left) || (eval(*node.Right), truth(*node.Right));
            return;
        case toNOT:
            eval(*node.Left);
            node.Value.Int = !truth(*node.Left);
            return;
        case toIN:
            eval(*node.Left);
            node.Value.Int = 0;
            // Stops at the first match, leaving later items unevaluated; an empty list gives 0.
            // The items stand on the right of compare, so partial constants work here too.
            for (TExprNode* value : node.Args) {
                eval(*value);
                if (compare(toEQ, *node.Left, *value)) {
                    node.Value.Int = 1;
                    break;
                }
            }
            return;
        case toLIKE:
            eval(*node.Left);
            eval(*node.Right);
            node.Value.Int = LikeMatch(node.Left->Value.Text, node.Right->Value.Text,
                                       (options_ & dataset::foCaseInsensitive) != 0);
            return;
        case toADD:
        case toSUB:
        case toMUL:
        case toDIV:
            evalArithmetic(node);
            return;
        default:
            eval(*node.Left);
            eval(*node.Right);
            node.Value.Int = compare(node.Operator, *node.Left, *node.Right);
            return;
    }
}

// Handles text joining, numbers and dates in that order. Both operands are evaluated first,
// because an operand's DataType can change with the row and the choices below depend on it.
void TFilterEvaluator::evalArithmetic(TExprNode& node) {
    TExprNode& l = *node.Left;
    TExprNode& r = *node.Right;
    eval(l);
    eval(r);
    TExprValue& out = node.Value;
    if (node.DataType == dataset::ftString) {
        out.Text = l.Value.Text + r.Value.Text;
        return;
    }
    TC lc = TypeClassOf(l.DataType);
    if (lc == TC::Number) {
        if (node.Operator == toDIV && numberOf(r) == 0)
            dataset::DatabaseError(filtermsg::SDivisionByZero);
        // An overflow leaves the node typed as a float. Restoring the integer type here gives this
        // row a fresh attempt at an exact result.
        if (node.IntegerType != dataset::ftUnknown)
            node.DataType = node.IntegerType;  // overflowed in an earlier row
        if (IsIntegerResult(node.DataType) && IsIntegerResult(l.DataType) && IsIntegerResult(r.DataType)) {
            const int64_t a = l.Value.Int, b = r.Value.Int;
            // The last branch multiplies, so this block relies on division nodes not having an
            // integer DataType. An overflow is reported rather than wrapped silently: 5e9 * 5e9 is
            // 2.5e19, beyond the 64-bit limit of about 9.2e18, and is then recomputed as a double.
            const bool overflow = node.Operator == toADD   ? __builtin_add_overflow(a, b, &out.Int)
                                  : node.Operator == toSUB ? __builtin_sub_overflow(a, b, &out.Int)
                                                           : __builtin_mul_overflow(a, b, &out.Int);
            if (!overflow)
                return;
        }
        // Beyond the 64-bit range (or from an operand that was): the result is a float.
        if (IsIntegerResult(node.DataType)) {
            // The integer type is saved before it is overwritten; otherwise later rows could not
            // return to it.
            node.IntegerType = node.DataType;
            node.DataType = dataset::ftFloat;
        }
        const double a = numberOf(l), b = numberOf(r);
        out.Float = node.Operator == toADD   ? a + b
                    : node.Operator == toSUB ? a - b
                    : node.Operator == toMUL ? a * b
                                             : a / b;
        return;
    }
    // Dates and times: days for dates, milliseconds for times and date-times.
    const bool subtract = node.Operator == toSUB;
    const double sgn = subtract ? -1 : 1;
    // The right side is brought to milliseconds, whatever its type. A plain number counts as whole
    // days, so adding 1.9 moves the value by one day, 86,400,000 ms.
    if (l.DataType == dataset::ftDateTime) {
        double right;
        if (r.DataType == dataset::ftDateTime || r.DataType == dataset::ftDate)
            right = msecsOf(r);
        else if (r.DataType == dataset::ftTime)
            right = static_cast<double>(r.Value.Int);
        else
            right = std::trunc(numberOf(r)) * kMSecsPerDay;  // whole days
        out.Float = l.Value.Float + sgn * right;
        return;
    }
    // The right side is taken in the unit of the left: days if that is a date, milliseconds if it
    // is a time.
    const int64_t right = TypeClassOf(r.DataType) == TC::Number ? ClampToInt64(numberOf(r)) : r.Value.Int;
    const bool overflow = subtract ? __builtin_sub_overflow(l.Value.Int, right, &out.Int)
                                   : __builtin_add_overflow(l.Value.Int, right, &out.Int);
    // Saturates in the direction of the overflow: adding a negative or subtracting a positive goes
    // to INT64_MIN, the other two cases to INT64_MAX.
    if (overflow)
        out.Int = (right < 0) != subtract ? INT64_MIN : INT64_MAX;
}

void TFilterEvaluator::evalFunction(TExprNode& node) {
    if (node.Function == fnGetDate)
        return;  // fixed when the expression was parsed
    for (TExprNode* arg : node.Args)
        eval(*arg);
    // Needs at least one argument, and SUBSTRING three; the counts are not checked here.
    const TExprNode& arg = *node.Args[0];
    switch (node.Function) {
        case fnUpper:
            node.Value.Text = AsciiUpper(arg.Value.Text);
            break;
        case fnLower:
            node.Value.Text = AsciiLower(arg.Value.Text);
            break;
        case fnTrim:
            node.Value.Text = std::string(TrimRight(TrimLeft(arg.Value.Text)));
            break;
        case fnTrimLeft:
            node.Value.Text = std::string(TrimLeft(arg.Value.Text));
            break;
        case fnTrimRight:
            node.Value.Text = std::string(TrimRight(arg.Value.Text));
            break;
        case fnSubstring:
            node.Value.Text = Substring(arg.Value.Text, node.Args[1]->Value.Int, node.Args[2]->Value.Int);
            break;
        case fnYear:
        case fnMonth:
        case fnDay: {
            // A date already holds its day number; a date-time holds milliseconds and is reduced
            // to its day first.
            int64_t day = arg.DataType == dataset::ftDate ? arg.Value.Int : DayOfMSecs(arg.Value.Float);
            int y, m, d;
            dataset::DecodeDayNumber(static_cast<int32_t>(day), y, m, d);
            node.Value.Int = node.Function == fnYear ? y : node.Function == fnMonth ? m : d;
            break;
        }
        case fnHour:
        case fnMinute:
        case fnSecond: {
            // For 10:30, ms is 37,800,000: divided by 3600000 that is hour 10, and divided by
            // 60000 it is 630, which modulo 60 leaves minute 30.
            int64_t ms = arg.DataType == dataset::ftTime ? arg.Value.Int : TimeOfMSecs(arg.Value.Float);
            node.Value.Int = node.Function == fnHour     ? ms / 3600000
                             : node.Function == fnMinute ? ms / 60000 % 60
                                                         : ms / 1000 % 60;
            break;
        }
        case fnGetDate:
            break;
    }
}

}  // namespace tome
