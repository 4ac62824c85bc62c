/*
 * Checks day numbers, stamps, formatting and scanning against fixed values and round trips. The
 * tests of pure arithmetic stand alone; those that depend on the current year or the format
 * settings use ClockFixture, which sets both before each test and restores them afterwards.
 */
#include "platform/dataset/DateTime.h"

#include <gtest/gtest.h>

#include "platform/dataset/DateTimeScanner.h"
#include "platform/dataset/DateTimeText.h"

namespace dataset {
namespace {

// Holds the clock at noon on 15 June 2026. The century window and dates without a year read Now,
// so with the real clock their expected values would change over the years.
class ClockFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        TDateTime fixed;
        TryEncodeDate(2026, 6, 15, fixed);
        // Captures by value, as the local variable is gone by the time the clock is called.
        SetClock([fixed] { return fixed + 0.5; });
        ResetFormatSettings();
    }
    void TearDown() override {
        // A null function is an empty one, which puts the system clock back for later tests.
        SetClock(nullptr);
        ResetFormatSettings();
    }
    static TDateTime date(int y, int m, int d) {
        TDateTime r = 0;
        EXPECT_TRUE(TryEncodeDate(y, m, d, r));
        return r;
    }
    static TDateTime time(int h, int n, int s, int ms) {
        TDateTime r = 0;
        EXPECT_TRUE(TryEncodeTime(h, n, s, ms, r));
        return r;
    }
};

TEST(DayNumber, FixedPointsOfTheStoredForm) {
    EXPECT_EQ(DayNumber(1, 1, 1), 1);
    EXPECT_EQ(DayNumber(1899, 12, 30), DateDelta);
    EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2);  // leap year 2000
    EXPECT_EQ(DayNumber(1900, 3, 1) - DayNumber(1900, 2, 28), 1);  // 1900 is no leap year
    // 693594 days times 86400000 milliseconds.
    EXPECT_EQ(TimeStampToMSecs(TTimeStamp{0, DateDelta}), 59926521600000.0);
}

TEST(DayNumber, DecodeIsTheInverseOverFourCenturies) {
    // The range covers 146097 days, one full leap-year cycle; steps of 13 land on varying days of
    // the month and keep it to about 11000 rounds.
    for (int32_t n = DayNumber(1800, 1, 1); n < DayNumber(2200, 1, 1); n += 13) {
        int y, m, d;
        DecodeDayNumber(n, y, m, d);
        ASSERT_EQ(DayNumber(y, m, d), n) << y << "-" << m << "-" << d;
    }
}

TEST(TimeStamp, RoundTripsThroughDateTimeAndMilliseconds) {
    TTimeStamp noon{43200000, DayNumber(1999, 12, 31)};
    TDateTime dt = TimeStampToDateTime(noon);
    TTimeStamp back = DateTimeToTimeStamp(dt);
    EXPECT_EQ(back.Date, noon.Date);
    EXPECT_EQ(back.Time, noon.Time);
    TTimeStamp viaMsecs = MSecsToTimeStamp(TimeStampToMSecs(noon));
    EXPECT_EQ(viaMsecs.Date, noon.Date);
    EXPECT_EQ(viaMsecs.Time, noon.Time);
    TDateTime invalid;
    // 1999 is no leap year, so 29 February is refused.
    EXPECT_FALSE(TryEncodeDate(1999, 2, 29, invalid));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, invalid));
}

TEST_F(ClockFixture, FormatsInSystemAndExplicitFormats) {
    TDateTime t = date(2026, 3, 4) + time(15, 7, 9, 0);
    // The mm after hh means minutes, the capital SS works like ss, and the marker turns hour 15
    // into 03.
    EXPECT_EQ(FormatDateTime("hh:mm:SS AM/PM", t), "03:07:09 PM");
    // The slashes come out as the system's date separator, and without a marker the hour stays at
    // 15.
    EXPECT_EQ(FormatDateTime("yyyy/m/d h:nn", t), "2026-3-4 15:07");
    // The marker comes from the settings here, and it switches h to the 12-hour clock even though
    // it stands before it.
    EXPECT_EQ(FormatDateTime("ampm h", t), "\xCF\xC2\xCE\xE7 3");
    EXPECT_EQ(DateToStr(t), "2026-03-04");
    EXPECT_EQ(DateTimeToStr(t), "2026-03-04 15:07:09");
    EXPECT_EQ(DateTimeToStr(date(2026, 3, 4)), "2026-03-04");
}

TEST_F(ClockFixture, FixedFormsReadMonthDayYearAndTimes) {
    // The fixed rules need all three numbers, which is why "12/31" must fail here while the system
    // rules accept such a form.
    TDateTimeScanRules fixed = TDateTimeScanRules::Fixed();
    struct Case {
        const char* text;
        bool ok;
        TDateTime expected;
    } cases[] = {
        {"12/31/1999", true, date(1999, 12, 31)},
        {" 1 / 2 / 99 ", true, date(1999, 1, 2)},  // window 50 from 2026: 99 -> 1999
        {"1/2/05", true, date(2005, 1, 2)},
        {"12/31/1999 23:59:59.5", true, date(1999, 12, 31) + time(23, 59, 59, 5)},
        {"2/30/2000", false, 0},
        {"12/31", false, 0},
        {"12/31/1999x", false, 0},
    };
    for (const Case& c : cases) {
        TDateTime r = 0;
        EXPECT_EQ(TryScanDateTime(c.text, fixed, r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(r, c.expected) << c.text;
        }
    }
}

TEST_F(ClockFixture, TimesWithMarkers) {
    TDateTimeScanRules fixed = TDateTimeScanRules::Fixed();
    struct Case {
        const char* text;
        bool ok;
        TDateTime expected;
    } cases[] = {
        {"10:30 PM", true, time(22, 30, 0, 0)},
        {"pm 10:30", true, time(22, 30, 0, 0)},
        {"12 AM", true, 0},
        {"12:15 pm", true, time(12, 15, 0, 0)},
        {"\xC9\xCF\xCE\xE7 9:05", true, time(9, 5, 0, 0)},   // 上午 9:05
        {"9:05 \xCF\xC2\xCE\xE7", true, time(21, 5, 0, 0)},  // 9:05 下午
        {"13 PM", false, 0},
        {"0 AM", false, 0},
        {"23", true, time(23, 0, 0, 0)},
        {"10:", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that "12 AM", whose result is 0, passes only if the scan really writes
        // it.
        TDateTime r = -1;
        EXPECT_EQ(TryScanTime(c.text, fixed, r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(r, c.expected) << c.text;
        }
    }
}

TEST_F(ClockFixture, SystemFormatFollowsShortDateOrderAndSeparators) {
    TDateTime r;
    ASSERT_TRUE(TryStrToDate("1999-12-31", r));
    EXPECT_DOUBLE_EQ(r, date(1999, 12, 31));
    ASSERT_TRUE(TryStrToDate("12-31", r));  // month and day of the current year
    EXPECT_DOUBLE_EQ(r, date(2026, 12, 31));
    // The system separator is "-" here, so a date with slashes stops at its first separator.
    EXPECT_FALSE(TryStrToDate("12/31/1999", r));

    // Changes the shared settings in place; TearDown resets them. The format supplies the order of
    // the parts, while the separator has to be set on its own.
    FormatSettings().ShortDateFormat = "d.M.yyyy";
    FormatSettings().DateSeparator = '.';
    FormatSettings().DecimalSeparator = ',';
    // The comma is now the decimal separator, so ",250" is read as 250 milliseconds.
    ASSERT_TRUE(TryStrToDateTime("31.12.1999 10:00:00,250", r));
    EXPECT_DOUBLE_EQ(r, date(1999, 12, 31) + time(10, 0, 0, 250));
}

}  // namespace
}  // namespace dataset
