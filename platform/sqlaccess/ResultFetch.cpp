/*
 * Turns an executed query into dataset rows in two passes: each column is first mapped to a field
 * type and defined, then the rows are appended in value forms that follow those types. The vector
 * of types ties the passes together, and both row readers go through it by column position. The
 * direct MySQL reader is tried first, and the generic loop runs only when that reader took
 * nothing. A false return means the fetch was cancelled, and the dataset may then be partly
 * filled.
 */
#include "platform/sqlaccess/ResultFetch.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/dataset/DateTime.h"
#include "platform/sqlaccess/MySqlRows.h"
#include "platform/sqlaccess/SqlResultDataSet.h"
#include "platform/ui/Text936.h"

namespace sqlaccess {

namespace {

using namespace dataset;

// Native column types of exact decimals: MySQL DECIMAL / NEWDECIMAL, ODBC NUMERIC / DECIMAL.
bool isDecimal(const QSqlField& field, bool mysql) {
    const int native = field.typeID();
    return mysql ? native == 0 || native == 246 : native == 2 || native == 3;
}

// A decimal of up to 15 digits reads back unchanged through a double; a wider one (or one
// of unknown width) is held as its digits.
TFieldType decimalType(const QSqlQuery& query, const QSqlField& field, int column, bool mysql) {
    constexpr int kDoubleDigits = 15;
    // DECIMAL(10,2) gives 10 and so ftBCD, DECIMAL(65,30) gives 65 and so ftFMTBcd. A zero from
    // MySqlDecimalDigits() falls through to the field's length.
    const int digits = mysql ? MySqlDecimalDigits(query, column) : 0;
    // ODBC gives the declared precision as the column's length.
    const int width = digits > 0 ? digits : field.length();
    return width > 0 && width <= kDoubleDigits ? ftBCD : ftFMTBcd;
}

TFieldType fieldTypeOf(const QSqlQuery& query, const QSqlField& field, int column, bool mysql) {
    // The type chosen here fixes the bytes that addValue() writes, so the two switches must change
    // together.
    switch (field.metaType().id()) {
        case QMetaType::Bool:
            return ftBoolean;
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
            return ftSmallint;
        case QMetaType::UShort:
            return ftWord;
        case QMetaType::Int:
            return ftInteger;
        // An unsigned 32-bit value can reach 4294967295, past a signed int, so it is widened to 64
        // bits.
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return ftLargeint;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Unsigned 64-bit values may pass the signed range: kept exact.
            return ftFMTBcd;
        case QMetaType::Float:
        case QMetaType::Double:
            // Exact decimals come under a floating metatype too; only the native type number tells
            // them apart.
            return isDecimal(field, mysql) ? decimalType(query, field, column, mysql) : ftFloat;
        case QMetaType::QDate:
            return ftDate;
        case QMetaType::QTime:
            return ftTime;
        case QMetaType::QDateTime:
            return ftDateTime;
        case QMetaType::QByteArray:
            return ftBlob;
        default:
            // Long texts are memos; their length is the driver's maximum, not the value's.
            return field.length() < 0 || field.length() >= 65535 ? ftMemo : ftString;
    }
}

// The view points into `scratch` and holds until the next write there, so it must be handed on at
// once. The width is that of T, which makes the casts in addValue() part of the stored format.
template <typename T>
std::string_view asBytes(const T& value, std::string& scratch) {
    scratch.assign(reinterpret_cast<const char*>(&value), sizeof value);
    return scratch;
}

int32_t millisecondsOf(const QTime& t) {
    return t.msecsSinceStartOfDay();
}

int32_t dayNumberOf(const QDate& d) {
    return DayNumber(d.year(), d.month(), d.day());
}

// Plain ASCII is narrowed unit by unit, which gives the same bytes as code page 936 without
// running the encoder. A single unit of 0x80 or above sends the whole text through the encoder. An
// empty text counts as ASCII and gives an empty string.
void encodeText(const QString& text, std::string& out) {
    const qsizetype n = text.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = p[i] < 0x80;
    if (ascii) {
        out.resize(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            out[size_t(i)] = char(p[i]);
    } else {
        out = ui::Text936::encode(text);
    }
}

void addValue(TSqlResultDataSet& result, TFieldType type, const QVariant& v, std::string& scratch) {
    // Settled before the switch, since the conversions below would turn a null into 0 or an empty
    // text.
    if (v.isNull()) {
        result.AddNull();
        return;
    }
    switch (type) {
        case ftBoolean:
            result.AddBytes(asBytes(int16_t(v.toBool() ? 1 : 0), scratch));
            return;
        case ftSmallint:
            result.AddBytes(asBytes(int16_t(v.toInt()), scratch));
            return;
        case ftWord:
            result.AddBytes(asBytes(uint16_t(v.toUInt()), scratch));
            return;
        case ftInteger:
            result.AddBytes(asBytes(int32_t(v.toInt()), scratch));
            return;
        case ftLargeint:
            result.AddBytes(asBytes(int64_t(v.toLongLong()), scratch));
            return;
        case ftFloat:
        case ftBCD:
            result.AddBytes(asBytes(v.toDouble(), scratch));
            return;
        case ftDate:
            result.AddBytes(asBytes(dayNumberOf(v.toDate()), scratch));
            return;
        case ftTime:
            result.AddBytes(asBytes(millisecondsOf(v.toTime()), scratch));
            return;
        case ftDateTime: {
            const QDateTime dt = v.toDateTime();
            // Date and time become one count of milliseconds: noon on day 10 is 10 * 86400000 +
            // 43200000 = 907200000. The day is made a double first, because a 32-bit product would
            // overflow from day 25 on.
            const double ms = double(dayNumberOf(dt.date())) * MSecsPerDay + millisecondsOf(dt.time());
            result.AddBytes(asBytes(ms, scratch));
            return;
        }
        case ftBlob: {
            const QByteArray bytes = v.toByteArray();
            result.AddBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
            return;
        }
        default:
            // Texts, and exact decimals as the driver's digits.
            encodeText(v.toString(), scratch);
            result.AddBytes(scratch);
            return;
    }
}

}  // namespace

bool FetchResult(QSqlQuery& query, TSqlResultDataSet& result, const std::atomic<bool>& cancelled) {
    const QSqlRecord record = query.record();
    // Both tests are needed: a MySQL server reached over ODBC can report the same server type, but
    // the direct reader works on the QMYSQL driver's result.
    const bool mysql = query.driver() && query.driver()->dbmsType() == QSqlDriver::MySqlServer &&
                       query.driver()->metaObject()->className() == QByteArray("QMYSQLDriver");
    std::vector<TFieldType> types;
    for (int c = 0; c < record.count(); ++c) {
        const QSqlField field = record.field(c);
        TFieldType type = fieldTypeOf(query, field, c, mysql);
        const std::string base = ui::Text936::encode(field.name());
        std::string name = base;
        // Results may repeat a column name; the dataset needs each once.
        for (int n = 1; result.FieldDefs().IndexOf(name) >= 0; ++n)
            name = base + "_" + std::to_string(n);
        result.FieldDefs().Add(name, type, type == ftString ? 1 : 0);
        types.push_back(type);
    }
    // A false from the reader leaves the query before its first row, so the loop below can still
    // start there. After a true the rows are already in the dataset and the loop must not run.
    if (mysql) {
        bool stopped = false;
        if (ReadMySqlRows(query, types, result, cancelled, stopped))
            return !stopped && !cancelled.load();
    }
    std::string scratch;
    int rows = 0;
    while (query.next()) {
        // Looks at the flag once in 1024 rows, when the low ten bits of the count are zero. The
        // last line catches a cancel that came after the final look.
        if ((++rows & 1023) == 0 && cancelled.load())
            return false;
        result.BeginRow();
        for (int c = 0; c < int(types.size()); ++c)
            addValue(result, types[size_t(c)], query.value(c), scratch);
        result.EndRow();
    }
    return !cancelled.load();
}

}  // namespace sqlaccess
