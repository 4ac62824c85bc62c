/*
 * Runs TValue through its conversions in one test: null, text, booleans, numbers and dates, then
 * equality between kinds and the errors for text that does not convert.
 */
#include "platform/dataset/Value.h"

#include <gtest/gtest.h>

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FormatSettings.h"

namespace dataset {
namespace {

TEST(Value, ConvertsBetweenKinds) {
    // The expected texts for numbers and dates depend on the format settings, so these are reset
    // before the first conversion.
    ResetFormatSettings();
    EXPECT_TRUE(TValue().IsNull());
    EXPECT_EQ(TValue().AsString(), "");
    EXPECT_EQ(TValue(" 12 ").AsInteger(), 12);
    // A fraction is rounded, not cut off, and the half goes up: rounding to even would give 2.
    EXPECT_EQ(TValue("2.5").AsInteger(), 3);
    EXPECT_DOUBLE_EQ(TValue("2.5").AsFloat(), 2.5);
    EXPECT_EQ(TValue(true).AsString(), "True");
    EXPECT_TRUE(TValue("false").kind() == TValue::vkString && !TValue("false").AsBoolean());
    EXPECT_TRUE(TValue("TRUE").AsBoolean());
    EXPECT_EQ(TValue(1.25).AsString(), "1.25");
    TDateTime d;
    ASSERT_TRUE(TryEncodeDate(1999, 12, 31, d));
    // A TDateTime counts in days, so adding 0.5 to a date gives noon of that day.
    EXPECT_EQ(TValue::DateTime(d + 0.5).AsString(), "1999-12-31 12:00:00");
    EXPECT_DOUBLE_EQ(TValue("1999-12-31").AsDateTime(), d);
    EXPECT_FALSE(TValue(1) == TValue(1.0));  // kinds differ
    EXPECT_TRUE(TValue("a") == TValue(std::string("a")));
    try {
        TValue("abc").AsFloat();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Could not convert 'abc' to a number");
    }
    EXPECT_THROW(TValue("soon").AsDateTime(), EDatabaseError);
}

}  // namespace
}  // namespace dataset
