/*
 * Parses dates and times with a small cursor-based scanner driven by a rule set. The TryScan
 * functions each run a Scanner over the text and accept it when nothing but blanks remains;
 * number, character and word skip blanks first and move on past what they match. Ranges are left
 * to TryEncodeDate and TryEncodeTime. Two-digit years and dates without a year depend on the clock
 * through Now.
 */
#include "platform/dataset/DateTimeScanner.h"

#include <cctype>
#include <cmath>

namespace dataset {
namespace {

class Scanner {
  public:
    Scanner(std::string_view text, const TDateTimeScanRules& rules) : text_(text), rules_(rules) {}

    bool date(TDateTime& result);
    bool time(TDateTime& result);
    bool atEnd() {
        blanks();
        return pos_ == text_.size();
    }
    size_t pos() const { return pos_; }
    void setPos(size_t pos) { pos_ = pos; }

  private:
    void blanks() {
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= 32)
            ++pos_;
    }
    // Reads at most four digits, so `value` cannot overflow; a fifth digit is left for the next
    // step. `digits` lets the caller tell "99" from "0099".
    bool number(int& value, int& digits) {
        blanks();
        size_t start = pos_;
        value = 0;
        while (pos_ < text_.size() && pos_ - start < 4 &&
               std::isdigit(static_cast<unsigned char>(text_[pos_])))
            value = value * 10 + (text_[pos_++] - '0');
        digits = static_cast<int>(pos_ - start);
        return digits > 0;
    }
    bool character(char c) {
        blanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        blanks();
        // An empty marker must not match, or a blank AMText would turn each time into a morning
        // one.
        if (w.empty() || text_.size() - pos_ < w.size())
            return false;
        for (size_t i = 0; i < w.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) !=
                std::toupper(static_cast<unsigned char>(w[i])))
                return false;
        pos_ += w.size();
        return true;
    }
    // 0 for AM, 12 for PM, -1 when no marker stands here.
    int marker() {
        if (word(rules_.AMText) || word("AM"))
            return 0;
        if (word(rules_.PMText) || word("PM"))
            return 12;
        return -1;
    }

    std::string_view text_;
    const TDateTimeScanRules& rules_;
    size_t pos_ = 0;
};

// Takes two or three numbers in the order of the rules. A failure can leave the position part-way
// through the text.
bool Scanner::date(TDateTime& result) {
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    if (!number(n[0], digits[0]) || !character(rules_.DateSeparator) || !number(n[1], digits[1]))
        return false;
    int count = 2;
    // A second separator with no number behind it is given back, so that it counts as unread text.
    size_t afterSecond = pos_;
    if (character(rules_.DateSeparator) && number(n[2], digits[2]))
        count = 3;
    else
        pos_ = afterSecond;
    int year = 0, month = 0, day = 0, yearDigits = 4;
    if (count == 3) {
        switch (rules_.Order) {
            case TDateOrder::MDY:
                month = n[0], day = n[1], year = n[2], yearDigits = digits[2];
                break;
            case TDateOrder::DMY:
                day = n[0], month = n[1], year = n[2], yearDigits = digits[2];
                break;
            case TDateOrder::YMD:
                year = n[0], month = n[1], day = n[2], yearDigits = digits[0];
                break;
        }
        // The window goes by digits written, not by value: "99" is moved into a century, "0099"
        // stays year 99.
        if (yearDigits <= 2)
            year = ApplyCenturyWindow(year, rules_.TwoDigitYearCenturyWindow);
    } else {
        if (!rules_.AllowMonthDayOnly)
            return false;
        int y, m, d;
        DecodeDate(Now(), y, m, d);
        year = y;
        // Without a year, the year-first order also reads month before day, so "12-31" is 31
        // December.
        if (rules_.Order == TDateOrder::DMY)
            day = n[0], month = n[1];
        else
            month = n[0], day = n[1];
    }
    return TryEncodeDate(year, month, day, result);
}

// The marker may stand before or after the time, and parts left out are 0. A separator, once read,
// must be followed by a number: "10" is valid, "10:" is not.
bool Scanner::time(TDateTime& result) {
    int base = marker();
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!number(hour, digits))
        return false;
    if (character(rules_.TimeSeparator)) {
        if (!number(minute, digits))
            return false;
        if (character(rules_.TimeSeparator)) {
            if (!number(second, digits))
                return false;
            // The digits are a count of milliseconds, not a decimal fraction: ".5" gives 5 and
            // ".250" gives 250.
            if (character(rules_.DecimalSeparator) && !number(msec, digits))
                return false;
        }
    }
    if (base < 0)
        base = marker();
    if (base >= 0) {
        if (hour < 1 || hour > 12)
            return false;
        // 12 counts as 0 before the base is added: 12 AM is 0, 12 PM is 12 and 10 PM is 22.
        hour = (hour == 12 ? 0 : hour) + base;
    }
    return TryEncodeTime(hour, minute, second, msec, result);
}

// The first y, d or m decides the order: "d.M.yyyy" gives DMY. A format without these letters
// gives MDY.
TDateOrder orderOf(const std::string& format) {
    for (char c : format) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
            case 'y':
                return TDateOrder::YMD;
            case 'd':
                return TDateOrder::DMY;
            case 'm':
                return TDateOrder::MDY;
            default:
                break;
        }
    }
    return TDateOrder::MDY;
}

}  // namespace

// The separators "/" and ":" and the month-first order stay at their defaults; the settings supply
// the rest.
TDateTimeScanRules TDateTimeScanRules::Fixed(const TFormatSettings& settings) {
    TDateTimeScanRules rules;
    rules.DecimalSeparator = settings.DecimalSeparator;
    rules.AMText = settings.TimeAMString;
    rules.PMText = settings.TimePMString;
    rules.TwoDigitYearCenturyWindow = settings.TwoDigitYearCenturyWindow;
    return rules;
}

TDateTimeScanRules TDateTimeScanRules::System(const TFormatSettings& settings) {
    TDateTimeScanRules rules = Fixed(settings);
    rules.DateSeparator = settings.DateSeparator;
    rules.Order = orderOf(settings.ShortDateFormat);
    rules.AllowMonthDayOnly = true;
    rules.TimeSeparator = settings.TimeSeparator;
    return rules;
}

int ApplyCenturyWindow(int year, int window) {
    int current, m, d;
    DecodeDate(Now(), current, m, d);
    // With window 50 in 2026 the base is 1976: 99 becomes 1999, while 5 becomes 1905, lies below
    // the base and moves to 2005. Window 0 keeps the current century.
    int base = current - window;
    year += base / 100 * 100;
    if (window > 0 && year < base)
        year += 100;
    return year;
}

// `result` may already be written when unread text makes the call return false, so use it after
// true only.
bool TryScanDate(std::string_view text, const TDateTimeScanRules& rules, TDateTime& result) {
    Scanner s(text, rules);
    return s.date(result) && s.atEnd();
}

bool TryScanTime(std::string_view text, const TDateTimeScanRules& rules, TDateTime& result) {
    Scanner s(text, rules);
    return s.time(result) && s.atEnd();
}

bool TryScanDateTime(std::string_view text, const TDateTimeScanRules& rules, TDateTime& result) {
    Scanner s(text, rules);
    TDateTime date = 0, time = 0;
    if (s.date(date)) {
        if (s.atEnd()) {
            result = date;
            return true;
        }
        if (s.time(time) && s.atEnd()) {
            // Before day 0 the fraction counts away from zero, as in TimeStampToDateTime.
            result = date < 0 ? date - time : date + time;
            return true;
        }
    }
    // The date attempt has moved its scanner, so the time form starts again from the first
    // character with a new one.
    return TryScanTime(text, rules, result);
}

}  // namespace dataset
