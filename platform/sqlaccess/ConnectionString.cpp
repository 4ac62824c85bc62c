/*
 * Splits ADO-style connection strings into an ordered list of key and value pairs, edits that list
 * and writes it back as text; it also reads and writes the files that hold such a string. Parse
 * and toString work as a pair: what one quotes, the other unquotes. A data-link file is written as
 * UTF-16 with a byte order mark, by which the reader picks the decoding. A file that cannot be
 * opened raises TSqlError.
 */
#include "platform/sqlaccess/ConnectionString.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/sqlaccess/SqlError.h"
#include "platform/ui/SecretStore.h"

namespace sqlaccess {

QString WithoutSecret(QString text, const QString& secret) {
    // An empty search text would match at every position and put the mask between all characters.
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));
    return text;
}

// Walks the text once, one part per turn, with `i` at the start of the next part. A repeated key
// gets a pair of its own, and value() finds the first.
TConnectionString TConnectionString::Parse(const QString& text) {
    TConnectionString result;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        const int semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=" is no pair; it is dropped.
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        while (j < n && text[j] == QLatin1Char(' '))
            ++j;
        QString value;
        const QChar open = j < n ? text[j] : QChar();
        if (open == QLatin1Char('{') || open == QLatin1Char('"') || open == QLatin1Char('\'')) {
            // Quoted, or in ODBC braces: up to the closer, which doubled stands for itself.
            const QChar closer = open == QLatin1Char('{') ? QLatin1Char('}') : open;
            // For "a;b""c" the semicolon is taken as text, the doubled quote adds one quote and
            // the last quote ends the value: a;b"c. Without a closer the value runs to the end of
            // the text.
            for (++j; j < n; ++j) {
                if (text[j] == closer) {
                    if (j + 1 >= n || text[j + 1] != closer) {
                        ++j;
                        break;
                    }
                    ++j;
                }
                value += text[j];
            }
            const int next = text.indexOf(QLatin1Char(';'), j);
            i = next < 0 ? n : next + 1;
        } else {
            const int next = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, (next < 0 ? n : next) - j).trimmed();
            i = next < 0 ? n : next + 1;
        }
        if (!key.isEmpty())
            result.items_.append({key, value});
    }
    return result;
}

qsizetype TConnectionString::indexOf(const QString& key) const {
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (items_[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TConnectionString::value(const QString& key) const {
    const qsizetype at = indexOf(key);
    return at < 0 ? QString() : items_[at].second;
}

bool TConnectionString::contains(const QString& key) const {
    return indexOf(key) >= 0;
}

void TConnectionString::set(const QString& key, const QString& value) {
    const qsizetype at = indexOf(key);
    if (at < 0)
        items_.append({key, value});
    else
        items_[at].second = value;
}

void TConnectionString::remove(const QString& key) {
    // Takes out every pair with the key, whereas set() changes only the first.
    items_.removeIf([&](const auto& item) { return item.first.compare(key, Qt::CaseInsensitive) == 0; });
}

QString TConnectionString::toString() const {
    QStringList parts;
    for (const auto& [key, value] : items_) {
        QString v = value;
        // Unquoted, Parse would cut the value at a semicolon, could take a leading quote for an
        // opener, and would trim outer spaces.
        if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\'')) ||
            v != v.trimmed()) {
            // Single quotes are chosen when the value holds only double ones, so a;b"c becomes
            // 'a;b"c'. Doubling has an effect just when it holds both kinds.
            const QChar quote = v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\''))
                                    ? QLatin1Char('\'')
                                    : QLatin1Char('"');
            v.replace(quote, QString(2, quote));
            v = quote + v + quote;
        }
        parts << key + QLatin1Char('=') + v;
    }
    return parts.join(QLatin1Char(';'));
}

bool IsDataLinkReference(const QString& connectionString) {
    return connectionString.startsWith(QLatin1String(kFileNamePrefix), Qt::CaseInsensitive);
}

QString DataLinkFolder() {
    return QDir(ui::SecretStore::defaultFolder()).filePath(QStringLiteral("Data Links"));
}

QString ReadDataLinkFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TSqlError(
            QStringLiteral("Cannot read the data link file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QString text;
    // Without a mark, a zero second byte also means UTF-16, as in "[" stored as 5B 00.
    if (bytes.startsWith("\xff\xfe") || (bytes.size() > 1 && bytes[1] == '\0'))
        text = QStringDecoder(QStringDecoder::Utf16LE)
                   .decode(bytes.startsWith("\xff\xfe") ? bytes.mid(2) : bytes);
    else
        text = QString::fromUtf8(bytes);
    // Trimming also removes the carriage return of "\r\n". A file with no line left after the
    // skipping gives an empty string, not an error.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.compare(QLatin1String("[oledb]"), Qt::CaseInsensitive) == 0)
            continue;
        return line;
    }
    return {};
}

// The string has to be a single line, since ReadDataLinkFile returns just one.
void WriteDataLinkFile(const QString& path, const QString& connectionString) {
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
        connectionString + QStringLiteral("\r\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TSqlError(
            QStringLiteral("Cannot write the data link file \"%1\": %2").arg(path, file.errorString()));
    QByteArray bytes("\xff\xfe", 2);
    bytes += QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    file.write(bytes);
}

}  // namespace sqlaccess
