/*
 * Checks the text helpers on mixed one-byte and two-byte characters, where working by bytes would
 * give other answers. LIKE runs through a table of cases; the other helpers are called directly.
 */
#include "engine/FilterText.h"

#include <gtest/gtest.h>

namespace tome {
namespace {

// "\x81\x5F" and "\x81\x61" are double-byte characters whose trail bytes look like "_"
// and "a"; "\xD6\xD0" is 中.
TEST(FilterText, LikeCountsDoubleByteCharactersAsOne) {
    // The \x81\x5F cases show that "_" takes both bytes of a character, while a trail byte that
    // looks like "_" is no wildcard.
    struct Case {
        const char* text;
        const char* pattern;
        bool caseInsensitive;
        bool match;
    } cases[] = {
        {"abc", "a_c%", false, true},
        {"abcdef", "a_c%", false, true},
        {"ac", "a_c%", false, false},
        {"", "%", false, true},
        {"", "_", false, false},
        {"abc", "%b%", false, true},
        {"abc", "%%c", false, true},
        {"ABC", "a%", false, false},
        {"ABC", "a%", true, true},
        {"\xD6\xD0", "_", false, true},
        {"\xD6\xD0x", "_x", false, true},
        {"x\x81\x5F", "x_", false, true},
        {"xy", "x\x81\x5F", false, false},
        {"aXbXc", "%X_", false, true},
        {"aaaaaaaaaaaaaaaab", "%a%a%a%a%c", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LikeMatch(c.text, c.pattern, c.caseInsensitive), c.match)
            << c.text << " LIKE " << c.pattern;
}

TEST(FilterText, CaseTrimAndSubstringKeepCharactersWhole) {
    EXPECT_EQ(AsciiUpper("ab\x81\x61z"), "AB\x81\x61Z");
    EXPECT_EQ(AsciiLower("AB\xD6\xD0"), "ab\xD6\xD0");
    EXPECT_EQ(TrimLeft(" \t x "), "x ");
    EXPECT_EQ(TrimRight(" x \r\n"), " x");
    // The literals are split because a hex escape takes in every hex digit after it, so "b" and
    // "c" would join \xD0.
    EXPECT_EQ(Substring("a\xD6\xD0"
                        "bc",
                        2, 2),
              "\xD6\xD0"
              "b");
    EXPECT_EQ(Substring("abc", 3, 10), "c");
    EXPECT_EQ(Substring("abc", 4, 1), "");
    EXPECT_EQ(Substring("abc", 0, 2), "");
    EXPECT_EQ(CharCount("a\xD6\xD0"), 2u);
    // Two characters, though three bytes, stand before the "*".
    EXPECT_EQ(PartialLength("\xD6\xD0x*"), 2);
}

}  // namespace
}  // namespace tome
