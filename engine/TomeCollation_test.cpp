#include "engine/TomeCollation.h"

#include <gtest/gtest.h>

using tome::CompareText;

TEST(TomeCollation, OrdersAsciiAndChineseByLocale) {
    EXPECT_LT(CompareText("abc", "abd", false), 0);
    EXPECT_EQ(CompareText("abc", "abc", false), 0);
    EXPECT_NE(CompareText("abc", "ABC", false), 0);
    EXPECT_EQ(CompareText("abc", "ABC", true), 0);
    // 啊 (B0A1, pinyin a) sorts before 中 (D6D0, pinyin zhong) and after Latin letters.
    EXPECT_LT(CompareText("\xB0\xA1", "\xD6\xD0", false), 0);
    EXPECT_GT(CompareText("\xD6\xD0", "z", false), 0);
    EXPECT_LT(CompareText("", "a", false), 0);
}
