/*
 * Parses filters against the fixture's table and checks the outcome without evaluating a row. The
 * first two tests compare the text from parseError, which is the error message, or "(parsed)" when
 * there was none. The other two look into the node tree for its shape, types and constant values.
 */
#include "engine/FilterParser.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/FilterTestFixture.h"

namespace tome {
namespace {

using testing::FilterTable;

// The filters run from character errors through missing parentheses and operands to leftover
// tokens, unknown fields and bad numbers. The exact text matters, since it shows which token was
// current when the parser gave up.
TEST_F(FilterTable, SyntaxErrorsNameTheOffendingToken) {
    struct Case {
        const char* filter;
        const char* message;
    } cases[] = {
        {"pr_id = 1 #", "Invalid filter expression character: '#'"},
        {"pr_id = 1 /* no end", "Invalid filter expression character: '/'"},
        {"name = 'abc", "Unterminated string constant"},
        {"[pr_id = 1", "Unterminated field name"},
        {"pr_id IN 1", "'(' expected but '1' found"},
        {"UPPER name = 'A'", "'(' expected but 'name' found"},
        {"GETDATE", "'(' expected but nothing found"},
        {"(pr_id = 1", "')' expected but nothing found"},
        {"(pr_id = 1 name", "')' expected but 'name' found"},
        {"pr_id IN (1, 2", "')' expected but nothing found"},
        {"pr_id IN (1 2)", "')' or ',' expected but '2' found"},
        {"SUBSTRING(name, 1 2) = 'a'", "')' or ',' expected but '2' found"},
        {"pr_id = ", "Expression expected but nothing found"},
        {"pr_id = )", "Expression expected but ')' found"},
        {"name = 'a' or", "Expression expected but nothing found"},
        {"pr_id = - name", "Expression expected but '-' found"},
        {"   ", "Expression expected but nothing found"},
        {"/* only a comment */", "Expression expected but nothing found"},
        {"pr_id = 1 2", "Filter expression incorrectly terminated"},
        {"pr_id = 1 = 2", "Filter expression incorrectly terminated"},
        {"name = 'a' 'b'", "Filter expression incorrectly terminated"},
        {"nope = 1", "Field 'nope' not found"},
        {"[no such] = 1", "Field 'no such' not found"},
        {"a.b = 1", "Field 'a.b' not found"},
        {"pr_id = 12e", "'12e' is not a valid floating point value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseError(c.filter), c.message) << c.filter;
}

// The mismatches are well-formed filters that fail only on types, so each must give the same
// message.
TEST_F(FilterTable, TypeChecksHappenWhileParsing) {
    const char* mismatches[] = {
        "pr_id = 'a'",
        "name = 1",
        "flag < True",
        "pr_id AND flag",
        "flag OR name",
        "NOT pr_id",
        "name LIKE 1",
        "pr_id LIKE 'a'",
        "pr_id IN (1, 'a')",
        "d IN ('12/31/1999', 'soon')",
        "UPPER(pr_id) = 'A'",
        "UPPER(name, name) = 'A'",
        "TRIM() = 'a'",
        "SUBSTRING(name, pr_id, 1) = 'a'",
        "SUBSTRING(name, 1) = 'a'",
        "YEAR(t) = 1",
        "HOUR(d) = 1",
        "GETDATE(1) > dt",
        "d = 'not a date'",
        "d = 1",
        "name - name = 'a'",
        "name * 2 = 'a'",
        "1 + d = d",
        "d - dt = 1",
        "d - '12/31/1999' = 1",  // only a constant on the left of "-" becomes a date
        "flag = 1",
    };
    for (const char* filter : mismatches)
        EXPECT_EQ(parseError(filter), "Type mismatch in expression") << filter;
    // The counterparts that must pass, among them a bare "pr_id", since the parser does not insist
    // on a truth value at the root.
    const char* fine[] = {
        "flag = TRUE",
        "flag <> false",
        "flag",
        "NOT flag AND pr_id > 1",
        "[lang_type] = 'x'",
        "pr_id /* comment */ = 12",
        "UPPER (lang_type) = 'JAVA2'",
        "lvl + big * amount / 2 > 1",
        "name + 'x' = 'abx'",
        "d - d = 0",
        "t - 1 > 0",
        "dt - 1 > 0",
        "'12/31/1999' - dt < 0",
        "d + 1 > d",
        "GETDATE() > dt",
        "body LIKE 'blob%'",
        "d IN ('12/31/1999', '2000-01-01')",
        "pr_id",
        "year = 0 and YEAR(d) > year",
    };
    for (const char* filter : fine)
        EXPECT_EQ(parseError(filter), "(parsed)") << filter;
}

// Checks that AND binds tighter than OR, and NOT tighter than AND: the first filter reads as pr_id
// = 1 or (pr_id = 2 and (not flag)).
TEST_F(FilterTable, TreeShapeFollowsPrecedence) {
    TFilterDataSetRow row(table);
    auto nodes = TFilterParser(row).Parse("pr_id = 1 or pr_id = 2 and not flag");
    const TExprNode* root = nodes->Root();
    ASSERT_EQ(root->Operator, toOR);
    EXPECT_EQ(root->Left->Operator, toEQ);
    ASSERT_EQ(root->Right->Operator, toAND);
    EXPECT_EQ(root->Right->Right->Operator, toNOT);

    nodes = TFilterParser(row).Parse("lvl - 1 - 2 * 3 = 0");
    const TExprNode* sum = nodes->Root()->Left;
    ASSERT_EQ(sum->Operator, toSUB);  // (lvl - 1) - (2 * 3)
    EXPECT_EQ(sum->Left->Operator, toSUB);
    EXPECT_EQ(sum->Right->Operator, toMUL);
    EXPECT_EQ(sum->DataType, dataset::ftInteger);  // smallint widens to integer
    // Division gives a float even between integers.
    nodes = TFilterParser(row).Parse("lvl / 2 = big");
    EXPECT_EQ(nodes->Root()->Left->DataType, dataset::ftFloat);
}

TEST_F(FilterTable, ConstantsAndTokens) {
    TFilterDataSetRow row(table);
    // Returns the right operand of the root. The static list keeps the tree alive after the
    // return, but the next call frees it, so a returned pointer must be used up before right is
    // called again.
    auto right = [&](const std::string& text) {
        static std::unique_ptr<TExprNodes> keep;
        keep = TFilterParser(row).Parse(text);
        return keep->Root()->Right;
    };
    EXPECT_EQ(right("name = 'it''s'")->Value.Text, "it's");
    EXPECT_EQ(right("name = 'ab*c*'")->PartialLength, 2);
    EXPECT_EQ(right("name = '\xD6\xD0*'")->PartialLength, 1);  // a double-byte character is one
    EXPECT_EQ(right("name = 'abc'")->PartialLength, -1);
    // A text of 300 characters is cut to 256 without an error.
    EXPECT_EQ(right("name = '" + std::string(300, 'a') + "'")->Value.Text.size(), 256u);
    // After ">" the minus belongs to the number, so this is one constant and not a subtraction.
    EXPECT_EQ(right("pr_id > -5")->Value.Int, -5);
    // One above the largest 32-bit integer, so it turns into a float; the next line holds the
    // limit itself.
    EXPECT_EQ(right("pr_id > 2147483648")->DataType, dataset::ftFloat);
    EXPECT_EQ(right("pr_id > 2147483647")->DataType, dataset::ftInteger);
    EXPECT_DOUBLE_EQ(right("amount > 1.5E2")->Value.Float, 150);
    // Were "-1" read as a number here, two operands would stand side by side and the parse would
    // fail.
    EXPECT_EQ(right("pr_id-1 = 11")->Kind, enConst);  // "-" after a field is the operator

    const TExprNode* date = right("d = '12/31/1999'");
    EXPECT_EQ(date->DataType, dataset::ftDate);  // converted to the field's type
    EXPECT_EQ(date->Value.Int, dataset::DayNumber(1999, 12, 31));
    const TExprNode* time = right("t = '10:30 PM'");
    // 79200000 for 22 hours plus 1800000 for 30 minutes gives 81000000 milliseconds.
    EXPECT_EQ(time->Value.Int, 22 * 3600000 + 30 * 60000);

    // Each parser here is built with the global settings by default, so the change reaches the
    // ones made below.
    dataset::FormatSettings().DecimalSeparator = ',';
    EXPECT_DOUBLE_EQ(right("amount > 2,5")->Value.Float, 2.5);
    EXPECT_EQ(right("pr_id IN (1, 2, 3)"), nullptr);  // IN keeps its values in the list
    // Even with "," as the decimal separator, a comma followed by a blank separates list values,
    // so three numbers are expected.
    auto nodes = TFilterParser(row).Parse("pr_id IN (1, 2, 3)");
    EXPECT_EQ(nodes->Root()->Args.size(), 3u);
}

}  // namespace
}  // namespace tome
