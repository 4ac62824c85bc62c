/*
 * Turns the records of a dataset into SQL text and writes it to a file. Execute calls Script,
 * which walks the records once, has valueText make a literal of each field and builds one INSERT
 * per record. During the same walk it measures the exact decimals, so createTable can run only
 * afterwards, although its statement is put in front. The helpers at the top quote names and
 * texts, choose column types and fill in dates.
 */
#include "platform/sqlaccess/SqlScriptExporter.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldTypeInfo.h"
#include "platform/dataset/FormatSettings.h"
#include "platform/ui/Text936.h"

namespace sqlaccess {

namespace {

using namespace dataset;

// A name stays bare when it is made of letters, digits and underscores and does not start with a
// digit; letters of any script count. Otherwise it is put in double quotes with inner ones
// doubled, so a"b becomes "a""b". An empty name is quoted too.
QString identifier(const std::string& name) {
    const QString text = ui::Text936::decode(name);
    bool plain = !text.isEmpty() && !text[0].isDigit();
    for (QChar c : text)
        plain = plain && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    if (plain)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// An exact decimal's digits with '.' as the separator, as SQL writes them.
QString decimalDigits(const TField& field) {
    std::string text = field.AsString();
    // With a comma as the separator, 1,5 would read as two values in the VALUES list.
    std::replace(text.begin(), text.end(), FormatSettings().DecimalSeparator, '.');
    return QString::fromLatin1(text);
}

QString sqlType(const TField& field) {
    switch (field.DataType()) {
        case ftSmallint:
        case ftWord:
        case ftBoolean:
            return QStringLiteral("SMALLINT");
        case ftInteger:
        case ftAutoInc:
            return QStringLiteral("INTEGER");
        case ftLargeint:
            return QStringLiteral("BIGINT");
        case ftFloat:
            return QStringLiteral("DOUBLE PRECISION");
        case ftCurrency:
        case ftBCD:
            return QStringLiteral("NUMERIC(38,10)");
        case ftDate:
            return QStringLiteral("DATE");
        case ftTime:
            return QStringLiteral("TIME");
        case ftDateTime:
            return QStringLiteral("TIMESTAMP");
        case ftString:
        case ftFixedChar:
        case ftWideString:
            // A size of zero still gives VARCHAR(1).
            return QStringLiteral("VARCHAR(%1)").arg(std::max(1, field.Size()));
        default:
            return QStringLiteral("VARCHAR(4000)");
    }
}

QString quoted(QString text) {
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Replaces the date tokens wherever they occur and copies other characters. For 2024, 1, 5 the
// format yyyy-M-d gives 2024-1-5 and yyyy-MM-dd gives 2024-01-05. A lone d inside other text is
// replaced as well.
QString fillDate(const QString& format, int year, int month, int day) {
    QString out;
    for (int i = 0; i < format.size();) {
        // Moves i past the token only when it matches, so a failed try leaves the position for the
        // next one.
        auto take = [&](const char* token) {
            const QLatin1String t(token);
            if (format.mid(i).startsWith(t)) {
                i += int(t.size());
                return true;
            }
            return false;
        };
        // Longer tokens are tried first; with M before MM, a two-letter month would be written
        // twice.
        if (take("yyyy"))
            out += QString::number(year);
        else if (take("MM"))
            out += QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        else if (take("M"))
            out += QString::number(month);
        else if (take("dd"))
            out += QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
        else if (take("d"))
            out += QString::number(day);
        else
            out += format[i++];
    }
    return out;
}

// The date through the format: the date's parts fill its first quoted text, the rest stays
// as written; a format without quotes gives the filled format quoted.
QString formatDate(const QString& format, int year, int month, int day) {
    const int open = int(format.indexOf(QLatin1Char('\'')));
    const int close = open < 0 ? -1 : int(format.indexOf(QLatin1Char('\''), open + 1));
    // A format with a single quote character also counts as one without quotes.
    if (close < 0)
        return quoted(fillDate(format, year, month, day));
    // Only the text between the first two quotes is filled: to_date('yyyy-M-d','yyyy-mm-dd')
    // becomes to_date('2024-1-5','yyyy-mm-dd'), its second argument unchanged.
    return format.left(open + 1) + fillDate(format.mid(open + 1, close - open - 1), year, month, day) +
           format.mid(close);
}

}  // namespace

// The digits before and after the point of the widest values of an exact decimal field.
struct TSqlScriptExporter::TDecimalWidth {
    qsizetype whole = 1, fraction = 0;
    // Widens the two counts to fit one more value. For -12.345 the point is at 3 and the sign
    // takes 1, so whole is at least 2 and fraction at least 3.
    void take(const QString& digits) {
        const qsizetype point = digits.indexOf(QLatin1Char('.'));
        const qsizetype sign = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
        whole = std::max(whole, (point < 0 ? digits.size() : point) - sign);
        fraction = std::max(fraction, point < 0 ? 0 : digits.size() - point - 1);
    }
    // The two maxima may come from different values: 100 and 0.25 give NUMERIC(5,2). A column with
    // no values measured stays NUMERIC(1,0).
    QString sqlType() const { return QStringLiteral("NUMERIC(%1,%2)").arg(whole + fraction).arg(fraction); }
};

QString TSqlScriptExporter::createTable(const std::vector<TDecimalWidth>& widths) const {
    QStringList columns;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TField& f = *DataSet->Field(i);
        // Exact decimals take their measured width; the other types follow from the field alone.
        const QString type = f.DataType() == ftFMTBcd ? widths[size_t(i)].sqlType() : sqlType(f);
        columns << QStringLiteral("  %1 %2").arg(identifier(f.FieldName()), type);
    }
    return QStringLiteral("CREATE TABLE %1 (\n%2\n);\n")
        .arg(identifier(TableName.toStdString()), columns.join(QStringLiteral(",\n")));
}

QString TSqlScriptExporter::valueText(int index) const {
    const TField& f = *DataSet->Field(index);
    if (f.IsNull())
        return NullString;
    switch (f.DataType()) {
        case ftSmallint:
        case ftWord:
        case ftInteger:
        case ftAutoInc:
        case ftLargeint:
            return QString::number(f.AsLargeInt());
        case ftFMTBcd:
            return decimalDigits(f);
        case ftBoolean:
            return f.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            // Seventeen significant digits are enough for a double to be read back as the same
            // number.
            return QString::number(f.AsFloat(), 'g', 17);
        case ftDate: {
            int y, m, d;
            DecodeDate(f.AsDateTime(), y, m, d);
            return formatDate(DateFormat, y, m, d);
        }
        case ftDateTime: {
            int y, m, d, h, mi, s, ms;
            DecodeDate(f.AsDateTime(), y, m, d);
            DecodeTime(f.AsDateTime(), h, mi, s, ms);
            // Date and time together use this fixed form; DateFormat applies to pure dates only.
            return quoted(QStringLiteral("%1-%2-%3 %4:%5:%6")
                              .arg(y, 4, 10, QLatin1Char('0'))
                              .arg(m, 2, 10, QLatin1Char('0'))
                              .arg(d, 2, 10, QLatin1Char('0'))
                              .arg(h, 2, 10, QLatin1Char('0'))
                              .arg(mi, 2, 10, QLatin1Char('0'))
                              .arg(s, 2, 10, QLatin1Char('0')));
        }
        default:
            return quoted(ui::Text936::decode(f.AsString()));
    }
}

QString TSqlScriptExporter::Script() {
    if (!DataSet)
        throw std::runtime_error("No dataset to export");
    QStringList names;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        names << identifier(DataSet->Field(i)->FieldName());
    // Both texts go into one arg call, which substitutes them in a single pass, so a field name
    // containing %1 is left as it is.
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES (")
                             .arg(identifier(TableName.toStdString()), names.join(QStringLiteral(", ")));
    // The walk moves the dataset's current record; the bookmark is there to return to it
    // afterwards.
    const TBookmark bookmark = DataSet->GetBookmark();
    std::vector<TDecimalWidth> widths(size_t(DataSet->FieldCount()));
    QString inserts;
    DataSet->DisableControls();
    try {
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
            QStringList values;
            for (int i = 0; i < DataSet->FieldCount(); ++i) {
                values << valueText(i);
                // Nulls are not measured: the letters of NullString would be counted as digits.
                if (DataSet->Field(i)->DataType() == ftFMTBcd && !DataSet->Field(i)->IsNull())
                    widths[size_t(i)].take(values.back());
            }
            inserts += head + values.join(QStringLiteral(", ")) + QStringLiteral(");\n");
        }
    } catch (...) {
        // DisableControls needs its counterpart on the failing path as well, or the controls would
        // stay disabled.
        DataSet->EnableControls();
        throw;
    }
    if (!bookmark.empty() && DataSet->BookmarkValid(bookmark))
        DataSet->GotoBookmark(bookmark);
    DataSet->EnableControls();
    QString script;
    // Only now does widths cover every record.
    if (CreateTable)
        script += createTable(widths) + QLatin1Char('\n');
    return script + inserts + CommitStatement + QLatin1Char('\n');
}

void TSqlScriptExporter::Execute() {
    // The script is complete before the file is opened, so a failing export does not truncate an
    // existing file.
    const QString script = Script();
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script.toUtf8()) < 0)
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(FileName, file.errorString()).toStdString());
}

}  // namespace sqlaccess
