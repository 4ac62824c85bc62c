/*
 * Runs filter texts against the fixture's six-row table and compares the ids of the matching rows,
 * so parser, evaluator and dataset are exercised together. Most tests are tables of cases that
 * print the failing filter. Some change process-wide settings, the clock and the number format,
 * which matters when tests are added or reordered.
 */
#include "engine/FilterEvaluator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FilterTestFixture.h"

namespace tome {
namespace {

using dataset::foCaseInsensitive;
using dataset::foNoPartialCompare;
using Ids = std::vector<int>;
using testing::FilterTable;

// The two spellings must match the same row, which shows that field names and keywords ignore case
// and that blanks around "=" do not matter.
TEST_F(FilterTable, ConditionsOfTheAttachmentList) {
    EXPECT_EQ(matching("pr_id=12 and lang_type='java2'"), Ids{1});
    EXPECT_EQ(matching("pr_id = 12 AND LANG_TYPE = 'java2'"), Ids{1});
}

// The options column separates the two comparison switches. With 0, 'ab*' matches by prefix; with
// foNoPartialCompare the star is an ordinary character and nothing matches. In "name > 'ab*'" rows
// 1 to 3 drop out because they tie on the two-character prefix. A SUBSTRING starting past the end
// gives empty text, hence all six rows.
TEST_F(FilterTable, TextComparisons) {
    struct Case {
        const char* filter;
        dataset::TFilterOptions options;
        Ids expected;
    } cases[] = {
        {"name = 'ab*'", 0, {1, 2, 3}},
        {"name = 'ab*'", foNoPartialCompare, {}},
        {"'ab*' = name", 0, {}},         // a "*" on the left means nothing
        {"name > 'ab*'", 0, {4, 5, 6}},  // Chinese sorts after Latin
        {"lang_type = 'JAVA2'", 0, {4}},
        {"lang_type = 'JAVA2'", foCaseInsensitive, {1, 3, 4}},
        {"name LIKE 'a_c%'", 0, {1, 3}},
        {"name LIKE 'A_C%'", 0, {}},
        {"name LIKE 'A_C%'", foCaseInsensitive, {1, 3}},
        {"name LIKE '%c'", 0, {1, 4}},
        {"name LIKE '_'", 0, {6}},  // one double-byte character
        {"name = 'it''s'", 0, {5}},
        {"UPPER(lang_type) = 'JAVA2'", 0, {1, 3, 4}},
        {"LOWER(name) + '!' = 'abc!'", 0, {1}},
        {"SUBSTRING(name, 2, 2) = 'bc'", 0, {1, 3}},
        {"SUBSTRING(name, 9, 2) = ''", 0, {1, 2, 3, 4, 5, 6}},
        {"TRIM('  ' + name + ' ') = 'ab'", 0, {2}},
        {"TRIMLEFT(' ' + name) = 'ab'", 0, {2}},
        {"TRIMRIGHT(' ' + name) = ' ab'", 0, {2}},
        {"body LIKE '%def'", 0, {3}},
        {"body = 'blob of ab'", 0, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matching(c.filter, c.options), c.expected) << c.filter << " options " << c.options;
}

// The overflow cases run over all rows with one tree, so they also show that a node returns to
// integer arithmetic after row 1 turned it into a float. Two of them feed an overflowed operand
// into a further operation, which must then work in floats as well.
TEST_F(FilterTable, NumbersTruthValuesAndLists) {
    struct Case {
        const char* filter;
        Ids expected;
    } cases[] = {
        {"pr_id + 1 = 13", {1, 2}},
        {"pr_id - -1 = 13", {1, 2}},
        {"pr_id * 2 > 24 or amount < 0", {3, 4, 5}},
        {"big > 4000000000", {1}},
        {"lvl / 2 = 1.5", {3}},
        {"amount >= 2.5", {1, 3}},
        {"amount <= 0", {4, 5}},
        {"flag", {1, 3}},
        {"flag = False and pr_id < 10", {4, 6}},
        {"not flag and not pr_id > 10", {4, 6}},
        {"pr_id IN (3, 7, 99)", {4, 6}},
        {"lang_type IN ('oracle', 'other')", {2, 5, 6}},
        {"pr_id = 999 and amount / 0 > 1", {}},  // AND skips its right side
        {"pr_id > 0 or amount / 0 > 1", {1, 2, 3, 4, 5, 6}},
        {"pr_id", {1, 2, 3, 4, 6}},  // no truth value: the first stored byte (256 has none)
        // Integer results beyond 64 bits are floats (5e9 squared is 2.5e19), in that row only.
        {"big * big > 9000000000000000000", {1}},
        {"big * big * big > 0", {1, 2, 3, 4, 5, 6}},
        {"big - big * big < 0", {1, 3, 4, 5, 6}},
        {"big * big + big * big > 40000000000000000000", {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matching(c.filter), c.expected) << c.filter;
    // Nothing short-circuits here, so the division is reached and must raise; FAIL covers the case
    // where it does not.
    try {
        matching("amount / 0 > 1");
        FAIL();
    } catch (const dataset::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Division by zero");
    }
}

// The filters cover several ways of writing a date. '12/31/99' must mean 1999: row 1 holds that
// day, and "greater than" leaves it out.
TEST_F(FilterTable, DatesAndTimes) {
    struct Case {
        const char* filter;
        Ids expected;
    } cases[] = {
        {"d = '12/31/1999'", {1}},
        {"d = '1999-12-31'", {1}},  // the system's short format
        {"d > '12/31/99'", {2, 3, 5, 6}},
        {"d IN ('2/29/2000', '1/1/2026')", {3, 5}},
        {"dt = '2/29/2000 11:59 PM'", {3}},
        {"dt = d", {1, 4, 5, 6}},  // a date is taken at midnight
        {"t = '10:30 AM'", {1}},
        {"t >= '22:00'", {2, 5}},
        {"t = dt", {}},  // a time against a date-time has no rule
        {"t >= dt", {}},
        {"YEAR(d) = 2000", {2, 3}},
        {"MONTH(dt) = 2 and DAY(dt) = 29", {3}},
        {"HOUR(t) = 22 or MINUTE(dt) = 59", {2, 3}},
        {"SECOND(t) = 0 and HOUR(dt) = 8", {2}},
        {"d - d = 0 and d + 1 > d", {1, 2, 3, 4, 5, 6}},
        {"t - t = 0", {1, 2, 3, 4, 5, 6}},
        {"dt - 1 < dt - 0", {1, 2, 3, 4, 5, 6}},
        {"dt < GETDATE()", {1, 2, 3, 4}},
    };
    // GETDATE() is fixed while a filter is parsed, so the clock has to be set before the loop for
    // its case to give the same rows on any day.
    dataset::SetClock([] { return date(2025, 6, 1); });
    for (const Case& c : cases) {
        std::vector<int> result;
        // Caught per case, so that a filter that raises is reported with its text and the
        // remaining ones still run.
        try {
            result = matching(c.filter);
        } catch (const dataset::EDatabaseError& e) {
            ADD_FAILURE() << c.filter << ": " << e.what();
            continue;
        }
        EXPECT_EQ(result, c.expected) << c.filter;
    }
    // Drops the fixed clock so that it does not carry over into later tests.
    dataset::SetClock(nullptr);
}

// With "," as the decimal separator, "2,5" must be read as one number, 2.5, while "1, 2, 3" must
// remain three list items.
TEST_F(FilterTable, CommaDecimalSeparatorStillReadsLists) {
    dataset::FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(matching("id IN (1, 2, 3)"), (Ids{1, 2, 3}));
    EXPECT_EQ(matching("amount = 2,5"), Ids{1});
}

TEST_F(FilterTable, BlankFilterIsRefusedOnAnOpenTableAndTheOldOneKept) {
    table.SetFilter("pr_id = 12");
    try {
        table.SetFilter("   ");
        FAIL();
    } catch (const dataset::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Expression expected but nothing found");
    }
    // The text alone would not prove that the old filter survived. Switching filtering on and
    // counting the two rows with pr_id 12 shows that its compiled form still works.
    EXPECT_EQ(table.Filter(), "pr_id = 12");
    table.SetFiltered(true);
    EXPECT_EQ(table.RecordCount(), 2);
}

// Filtering is never switched on, so all six records stay visible while the find calls step
// through matches. They go from row 1 to row 3 and then stop, because row 4 holds 'JAVA2' and the
// comparison is case-sensitive by default.
TEST_F(FilterTable, FindOperationsEvaluateTheTextWithoutFiltering) {
    table.SetFilter("lang_type = 'java2'");
    EXPECT_TRUE(table.FindFirst());
    EXPECT_EQ(table.FieldByName("id")->AsInteger(), 1);
    EXPECT_TRUE(table.FindNext());
    EXPECT_EQ(table.FieldByName("id")->AsInteger(), 3);
    EXPECT_FALSE(table.FindNext());
    EXPECT_EQ(table.RecordCount(), 6);
}

}  // namespace
}  // namespace tome
