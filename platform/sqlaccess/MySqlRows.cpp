/*
 * Copies the rows of a MySQL query from the client library's own result into a TSqlResultDataSet,
 * without a QVariant per value. ReadMySqlRows fetches row by row and hands each non-null value,
 * sent as text, to addValue, which stores it by field type as bytes or as null. The parsing
 * helpers read fixed positions and report bad input through their return value. The MYSQL_RES is
 * borrowed from the query and is not freed here.
 */
#include "platform/sqlaccess/MySqlRows.h"

#include <mysql.h>

#include <QSqlQuery>
#include <QSqlResult>
#include <QString>
#include <QVariant>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dataset/DateTime.h"
#include "platform/sqlaccess/SqlResultDataSet.h"
#include "platform/ui/Text936.h"

namespace sqlaccess {

namespace {

using namespace dataset;

MYSQL_RES* clientResult(const QSqlQuery& query) {
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    // A query of another driver or with another kind of handle gives null here; the check keeps
    // the cast below valid.
    if (handle.metaType() != QMetaType::fromType<MYSQL_RES*>())
        return nullptr;
    return *static_cast<MYSQL_RES* const*>(handle.constData());
}

template <typename T>
void addBinary(TSqlResultDataSet& result, T value) {
    // The value goes in as its bytes in memory, in the machine's own byte order, so its C++ type
    // alone sets the width.
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    result.AddBytes(std::string_view(bytes, sizeof value));
}

// Reads `count` digits at `at`; false when any is not a digit.
bool digits(std::string_view text, size_t at, size_t count, int& value) {
    if (at + count > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// "YYYY-MM-DD": the day number, 0 for the zero date or anything else.
int32_t dayOf(std::string_view text) {
    int y, m, d;
    // The month is checked before DaysInMonth is asked. "2023-02-30" then fails on 30 > 28 and
    // gives 0.
    if (!digits(text, 0, 4, y) || !digits(text, 5, 2, m) || !digits(text, 8, 2, d) || y == 0 || m < 1 ||
        m > 12 || d < 1 || d > DaysInMonth(y, m))
        return 0;
    return DayNumber(y, m, d);
}

// "HH:MM:SS[.ffffff]" from `at`: milliseconds within the day, -1 when not a time of day.
int64_t millisecondsOf(std::string_view text, size_t at) {
    int h, m, s;
    // MySQL times can be negative or pass 24 hours; "-01:00:00" and "100:00:00" both fail here.
    if (!digits(text, at, 2, h) || !digits(text, at + 3, 2, m) || !digits(text, at + 6, 2, s) || h > 23 ||
        m > 59 || s > 59)
        return -1;
    // "12:34:56.5" gives 45296 seconds, so 45296000 ms; the single fraction digit 5 counts as 500,
    // which makes 45296500. Digits past the third are dropped.
    int64_t ms = ((int64_t(h) * 60 + m) * 60 + s) * 1000;
    if (text.size() > at + 9 && text[at + 8] == '.') {
        int frac = 0;
        const size_t n = std::min<size_t>(3, text.size() - at - 9);
        if (digits(text, at + 9, n, frac))
            ms += n == 3 ? frac : n == 2 ? frac * 10 : frac * 100;
    }
    return ms;
}

void addText(TSqlResultDataSet& result, std::string_view utf8, std::string& scratch) {
    // Pure ASCII goes in unconverted; other text is decoded from UTF-8 and encoded again by
    // Text936.
    bool ascii = true;
    for (char c : utf8)
        if (uint8_t(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        result.AddBytes(utf8);
        return;
    }
    scratch = ui::Text936::encode(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    result.AddBytes(scratch);
}

// One value the server sent as text, in the value form of `type`; what does not read as
// that type (such as the zero date) is null.
void addValue(TSqlResultDataSet& result, TFieldType type, std::string_view text, std::string& scratch) {
    const char* end = text.data() + text.size();
    switch (type) {
        case ftBoolean:
        case ftSmallint:
        case ftWord:
        case ftInteger:
        case ftLargeint: {
            // Unsigned 64-bit columns are exact decimals, so every value here fits.
            int64_t v = 0;
            // from_chars ignores the locale and fails on empty or out-of-range text; characters
            // after a valid number are not looked at.
            if (std::from_chars(text.data(), end, v).ec != std::errc()) {
                result.AddNull();
                return;
            }
            if (type == ftBoolean)
                addBinary(result, int16_t(v != 0));
            else if (type == ftSmallint)
                addBinary(result, int16_t(v));
            else if (type == ftWord)
                addBinary(result, uint16_t(v));
            else if (type == ftInteger)
                addBinary(result, int32_t(v));
            else
                addBinary(result, v);
            return;
        }
        case ftFloat:
        case ftBCD: {
            double v = 0;
            if (std::from_chars(text.data(), end, v).ec != std::errc())
                result.AddNull();
            else
                addBinary(result, v);
            return;
        }
        case ftDate: {
            const int32_t day = dayOf(text);
            if (day == 0)
                result.AddNull();
            else
                addBinary(result, day);
            return;
        }
        case ftTime: {
            const int64_t ms = millisecondsOf(text, 0);
            if (ms < 0)
                result.AddNull();
            else
                addBinary(result, int32_t(ms));
            return;
        }
        case ftDateTime: {
            const int32_t day = dayOf(text);
            // A full "YYYY-MM-DD HH:MM:SS" has 19 characters with the time at 11; shorter text
            // counts as midnight.
            const int64_t ms = text.size() >= 19 ? millisecondsOf(text, 11) : 0;
            if (day == 0 || ms < 0)
                result.AddNull();
            else
                addBinary(result, double(day) * MSecsPerDay + double(ms));
            return;
        }
        case ftBlob:
            result.AddBytes(text);
            return;
        default:
            addText(result, text, scratch);
            return;
    }
}

}  // namespace

bool ReadMySqlRows(const QSqlQuery& query, const std::vector<TFieldType>& types, TSqlResultDataSet& result,
                   const std::atomic<bool>& stop, bool& cancelled) {
    cancelled = false;
    MYSQL_RES* res = clientResult(query);
    // False means that no row was read. The counts must match because `types` is indexed by column
    // below.
    if (!res || mysql_num_fields(res) != types.size())
        return false;
    std::string scratch;
    int rows = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        // The flag is looked at once per 1024 rows, before BeginRow, so no row is left half built.
        // If it is set at the first look, 1023 whole rows have been added and the return value is
        // still true.
        if ((++rows & 1023) == 0 && stop.load()) {
            cancelled = true;
            return true;
        }
        // The lengths belong to the row just fetched and are needed because a value may contain
        // zero bytes.
        const unsigned long* lengths = mysql_fetch_lengths(res);
        result.BeginRow();
        for (size_t c = 0; c < types.size(); ++c) {
            // A null pointer is SQL NULL; an empty string has a pointer and length 0.
            if (!row[c])
                result.AddNull();
            else
                addValue(result, types[c], std::string_view(row[c], lengths[c]), scratch);
        }
        result.EndRow();
    }
    return true;
}

int MySqlDecimalDigits(const QSqlQuery& query, int column) {
    MYSQL_RES* res = clientResult(query);
    if (!res || column < 0 || unsigned(column) >= mysql_num_fields(res))
        return 0;
    // The display length counts a sign (unless unsigned) and a decimal point (with a scale).
    const MYSQL_FIELD* field = mysql_fetch_field_direct(res, unsigned(column));
    // A signed DECIMAL(10,2) has length 12; one less for the point and one for the sign leaves 10.
    return int(field->length) - (field->decimals > 0 ? 1 : 0) - ((field->flags & UNSIGNED_FLAG) ? 0 : 1);
}

}  // namespace sqlaccess
