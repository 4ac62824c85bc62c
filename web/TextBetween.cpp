#include "web/TextBetween.h"

namespace web {

QString TextBetween(const QString& text, const QString& start, const QString& end) {
    const qsizetype p = text.indexOf(start) + 1;
    const qsizetype q = text.indexOf(end) + 1;
    // Without its start marker the position rule would cut a piece out of unrelated text.
    if (p == 0)
        return QString();
    const qsizetype count = q - p - start.size();
    if (count <= 0)
        return QString();
    return text.mid(p + start.size() - 1, count);
}

}  // namespace web
