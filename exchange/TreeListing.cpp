/*
 * Writes and reads the node listing, one record per line. lineOf() and split() mirror each other,
 * and read() runs split() over a whole file and checks that the numbers fit. Reading is all or
 * nothing: the first bad line empties the result.
 */
#include "exchange/TreeListing.h"

#include <QList>
#include <QSet>

#include <limits>

#include "platform/ui/Text936.h"

// The title goes last and unescaped: 7, 0, an empty level and "a_b" give "7_0_1_a_b", which
// split() takes apart correctly because it cuts only three times.
QByteArray TTreeListing::lineOf(int prId, int parent, const QString& level, const QString& title) {
    const QString text = QString::number(prId) + QLatin1Char('_') + QString::number(parent) +
                         QLatin1Char('_') + (level.isEmpty() ? QStringLiteral("1") : level) +
                         QLatin1Char('_') + title;
    return QByteArray::fromStdString(ui::Text936::encode(text)) + "\r\n";
}

std::optional<TListingLine> TTreeListing::split(const QString& line) {
    if (!line.contains(QLatin1Char('_')))
        return std::nullopt;
    TListingLine out;
    QString rest = line;
    QString* fields[] = {&out.prId, &out.parent, &out.level};
    for (QString* field : fields) {
        const qsizetype cut = rest.indexOf(QLatin1Char('_'));
        // Too few separators: "7_abc" gives the id "7" and the title "abc", with parent and level
        // left empty.
        if (cut < 0)
            break;
        *field = rest.left(cut);
        rest = rest.mid(cut + 1);
    }
    out.title = rest;
    return out;
}

namespace {

bool numberWithin(const QString& text, qint64 low, qint64 high, bool allowEmpty) {
    if (text.isEmpty())
        return allowEmpty;
    bool ok = false;
    // Text that is no number, or too large for 64 bits, clears ok and so fails whatever the range.
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= low && value <= high;
}

}  // namespace

bool TTreeListing::read(const QByteArray& file, std::vector<TListingLine>& lines, int* badLine) {
    lines.clear();
    QSet<QString> ids;
    int number = 0;
    // The CR LF that ends the last line leaves an empty final piece, which has no "_" and is
    // skipped below. Skipped lines still count in `number`, so a reported line matches the file.
    for (QByteArray raw : file.split('\n')) {
        ++number;
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Decoded before the cut at "_", because in code page 936 that byte can also be the second
        // half of a Chinese character.
        const std::optional<TListingLine> line = split(ui::Text936::decode(raw.toStdString()));
        if (!line)
            continue;
        // The id as a number, so that "07" and "7" count as the same id.
        const QString id = QString::number(line->prId.toLongLong());
        const bool good = numberWithin(line->prId, 1, std::numeric_limits<qint32>::max(), false) &&
                          !ids.contains(id) &&
                          numberWithin(line->parent, std::numeric_limits<qint32>::min(),
                                       std::numeric_limits<qint32>::max(), true) &&
                          numberWithin(line->level, std::numeric_limits<qint16>::min(),
                                       std::numeric_limits<qint16>::max(), true);
        if (!good) {
            if (badLine)
                *badLine = number;
            // Drops the lines already accepted, so a caller cannot build part of a tree.
            lines.clear();
            return false;
        }
        ids.insert(id);
        lines.push_back(*line);
    }
    return true;
}
