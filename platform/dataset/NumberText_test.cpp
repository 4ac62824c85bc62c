/*
 * Checks number formatting and parsing, with explicit settings so that the float cases do not
 * depend on the process-wide ones.
 */
#include "platform/dataset/NumberText.h"

#include <gtest/gtest.h>

namespace dataset {
namespace {

TEST(FloatToStr, GeneralFormat) {
    TFormatSettings dot;
    EXPECT_EQ(FloatToStr(1.5, dot), "1.5");
    EXPECT_EQ(FloatToStr(100, dot), "100");
    // As a double the sum is slightly above 0.3; fifteen digits hide the difference.
    EXPECT_EQ(FloatToStr(0.1 + 0.2, dot), "0.3");
    EXPECT_EQ(FloatToStr(1e20, dot), "1E20");
    EXPECT_EQ(FloatToStr(-2.5e-7, dot), "-2.5E-7");
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(3.25, comma), "3,25");
}

TEST(TryStrToFloat, ReadsTheSystemSeparatorOnly) {
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    double d = 0;
    EXPECT_TRUE(TryStrToFloat(" 3,5E2 ", d, comma));
    EXPECT_DOUBLE_EQ(d, 350);
    // With ',' in force '.' is no separator, so reading stops after the 3 and the leftover text
    // fails.
    EXPECT_FALSE(TryStrToFloat("3.5", d, comma));
    TFormatSettings dot;
    for (const char* bad : {"", "-", "1e", "1.2.3", "abc", "1 2"})
        EXPECT_FALSE(TryStrToFloat(bad, d, dot)) << bad;
}

TEST(TryStrToInt64, RangeAndForm) {
    int64_t v = 0;
    // The negative range reaches one further than the positive one.
    EXPECT_TRUE(TryStrToInt64(" -9223372036854775808", v));
    EXPECT_EQ(v, INT64_MIN);
    EXPECT_TRUE(TryStrToInt64("+42 ", v));
    EXPECT_EQ(v, 42);
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", v));
    EXPECT_FALSE(TryStrToInt64("12a", v));
    EXPECT_FALSE(TryStrToInt64("", v));
}

}  // namespace
}  // namespace dataset
