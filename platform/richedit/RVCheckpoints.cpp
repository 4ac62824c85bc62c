#include "platform/richedit/RVCheckpoints.h"

#include <QTextBlock>
#include <QTextDocument>

#include "platform/richedit/RVFormat.h"

namespace RVCheckpoints {

bool Scan::carries(qint64 id) {
    return id != 0 && seen_.insert(id).second;
}

std::optional<RVCheckpoint> Scan::take(const QTextFormat& f) {
    if (!carries(RVFormat::checkpointIdOf(f)))
        return std::nullopt;
    return RVFormat::checkpointOf(f);
}

std::vector<qint64> idsByFormat(const QTextDocument& doc) {
    const QList<QTextFormat> formats = doc.allFormats();
    std::vector<qint64> ids(formats.size());
    bool any = false;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        ids[i] = RVFormat::checkpointIdOf(formats[i]);
        any = any || ids[i] != 0;
    }
    if (!any)
        ids.clear();
    return ids;
}

std::vector<Mark> find(const QTextDocument& doc) {
    // Ids by format index: most formats carry none, and the walk then needs no lookups.
    const std::vector<qint64> ids = idsByFormat(doc);
    std::vector<Mark> out;
    if (ids.empty())
        return out;
    const QList<QTextFormat> formats = doc.allFormats();
    Scan scan;
    auto visit = [&](int formatIndex, int position) {
        if (formatIndex >= 0 && formatIndex < int(ids.size()) && scan.carries(ids[formatIndex]))
            out.push_back({ids[formatIndex], position, RVFormat::checkpointOf(formats[formatIndex])});
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.length() <= 1) {
            visit(b.charFormatIndex(), b.position());  // the empty paragraph's text item
            continue;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it)
            visit(it.fragment().charFormatIndex(), it.fragment().position());
    }
    return out;
}

}  // namespace RVCheckpoints
