/*
 * Turns date and time texts into the numbers that filter values hold, and splits date-time
 * millisecond counts into day and time. A text is scanned, made into a time stamp, and its day,
 * time or total milliseconds stored. The splitting functions return through ClampToInt64, so huge
 * or NaN counts still give a defined integer.
 */
#include "engine/FilterTemporal.h"

#include <cmath>
#include <cstdint>

#include "platform/dataset/DateTimeScanner.h"

namespace tome {

bool ReadTemporalConstant(std::string_view text, dataset::TFieldType target,
                          const dataset::TFormatSettings& settings, TExprValue& value) {
    using namespace dataset;
    TDateTime result = 0;
    bool ok = false;
    // The first rules that scan win, so a text readable both ways keeps its fixed meaning whatever
    // the system format is.
    for (const TDateTimeScanRules& rules :
         {TDateTimeScanRules::Fixed(settings), TDateTimeScanRules::System(settings)}) {
        if (target == ftDate)
            ok = TryScanDate(text, rules, result);
        else if (target == ftTime)
            ok = TryScanTime(text, rules, result);
        else
            ok = TryScanDateTime(text, rules, result);
        if (ok)
            break;
    }
    if (!ok)
        return false;
    TTimeStamp stamp = DateTimeToTimeStamp(result);
    if (target == ftDate)
        value.Int = stamp.Date;
    else if (target == ftTime)
        value.Int = stamp.Time;
    else
        value.Float = TimeStampToMSecs(stamp);
    return true;
}

int64_t ClampToInt64(double d) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(d))
        return 0;
    // 2^63 is the first double above the range; every double below it converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (d >= kLimit)
        return INT64_MAX;
    if (d < -kLimit)
        return INT64_MIN;
    return static_cast<int64_t>(d);
}

int64_t DayOfMSecs(double msecs) {
    return ClampToInt64(std::floor(msecs / kMSecsPerDay));
}

// The day is rounded down, so times before day 0 count forward: -1 gives day -1 and 86399999.
int64_t TimeOfMSecs(double msecs) {
    return ClampToInt64(msecs - static_cast<double>(DayOfMSecs(msecs)) * kMSecsPerDay);
}

}  // namespace tome
