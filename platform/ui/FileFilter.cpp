/*
 * Parses a "description|patterns" filter string into entries once, in the constructor, and answers
 * from those entries afterwards. The Qt filter strings keep the order of the entries, which lets a
 * position in one list serve as the 1-based index into the other.
 */
#include "platform/ui/FileFilter.h"

#include <QRegularExpression>

namespace ui {

FileFilter::FileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Fields come in pairs. An odd last field is a description without patterns and gets "*"
    // below.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        Entry e;
        e.description = parts[i].trimmed();
        if (i + 1 < parts.size()) {
            for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString t = p.trimmed();
                if (!t.isEmpty())
                    e.patterns << t;
            }
        }
        // "数据库(*.mdb)|*.mdb|" ends in an empty field; it is no entry of its own.
        if (e.description.isEmpty() && e.patterns.isEmpty())
            continue;
        if (e.patterns.isEmpty())
            e.patterns << QStringLiteral("*");
        if (e.description.isEmpty())
            e.description = e.patterns.join(QLatin1Char(';'));
        entries_.push_back(std::move(e));
    }
}

QStringList FileFilter::qtNameFilters() const {
    QStringList out;
    for (const Entry& e : entries_) {
        // "*.*" stands for every file, also one whose name has no dot.
        QStringList patterns = e.patterns;
        // Anchored at both ends, so just the whole pattern "*.*" becomes "*"; "*.mdb" stays.
        patterns.replaceInStrings(QRegularExpression(QStringLiteral("^\\*\\.\\*$")), QStringLiteral("*"));
        out << e.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

int FileFilter::indexOfQtFilter(const QString& qtFilter) const {
    const QStringList all = qtNameFilters();
    // With "Data|*.mdb|All|*.*" the string "All (*)" is found here and gives 2; the bare "All"
    // misses and gives 2 through the descriptions below. Of equal descriptions the first wins.
    const qsizetype i = all.indexOf(qtFilter);
    if (i >= 0)
        return static_cast<int>(i) + 1;
    const QString shown = qtFilter.trimmed();
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (entries_[k].description == shown)
            return static_cast<int>(k) + 1;
    }
    return 0;
}

QString FileFilter::extensionOf(int index) const {
    if (index < 1 || index > static_cast<int>(entries_.size()))
        return QString();
    // Patterns with a wildcard after "*." are passed over, so "*.*;*.mdb" gives "mdb".
    for (const QString& p : entries_[index - 1].patterns) {
        if (!p.startsWith(QStringLiteral("*.")))
            continue;
        const QString ext = p.mid(2);
        if (!ext.isEmpty() && !ext.contains(QLatin1Char('*')) && !ext.contains(QLatin1Char('?')))
            return ext;
    }
    return QString();
}

}  // namespace ui
