/*
 * Decides which items of a Qt document hold a checkpoint: the first item in document order with a
 * given id wins. find() reads the ids out of the format table, gathers those found on content,
 * then walks the blocks once more with a Scan that knows the gathered set. A Scan remembers the
 * ids it has granted, so one instance serves one pass from start to end.
 */
#include "platform/richedit/RVCheckpoints.h"

#include <QTextBlock>
#include <QTextDocument>

#include "platform/richedit/RVFormat.h"

namespace RVCheckpoints {

bool Scan::carries(qint64 id) {
    // Zero is tested first, so plain items leave seen_ untouched. insert() reports true for a new
    // id only: ids 7, 7, 9 answer true, false, true.
    return id != 0 && seen_.insert(id).second;
}

std::optional<RVCheckpoint> Scan::take(const QTextFormat& f) {
    if (!carries(RVFormat::checkpointIdOf(f)))
        return std::nullopt;
    return RVFormat::checkpointOf(f);
}

std::optional<RVCheckpoint> Scan::takeForEmpty(const QTextFormat& f) {
    if (!carriesForEmpty(RVFormat::checkpointIdOf(f)))
        return std::nullopt;
    return RVFormat::checkpointOf(f);
}

std::unordered_set<qint64> idsOnContent(const QTextDocument& doc, const std::vector<qint64>& byFormat) {
    std::unordered_set<qint64> out;
    if (byFormat.empty())
        return out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const int index = it.fragment().charFormatIndex();
            if (index >= 0 && index < int(byFormat.size()) && byFormat[index] != 0)
                out.insert(byFormat[index]);
        }
    }
    return out;
}

std::vector<qint64> idsByFormat(const QTextDocument& doc) {
    const QList<QTextFormat> formats = doc.allFormats();
    std::vector<qint64> ids(formats.size());
    bool any = false;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        ids[i] = RVFormat::checkpointIdOf(formats[i]);
        any = any || ids[i] != 0;
    }
    // An empty list lets find() and idsOnContent() return without walking the document.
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
    Scan scan(idsOnContent(doc, ids));
    auto visit = [&](int formatIndex, int position, bool empty) {
        if (formatIndex < 0 || formatIndex >= int(ids.size()))
            return;
        const qint64 id = ids[formatIndex];
        if (empty ? scan.carriesForEmpty(id) : scan.carries(id))
            out.push_back({id, position, RVFormat::checkpointOf(formats[formatIndex])});
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The length counts the paragraph separator, so 1 means no text. Such a block has no
        // fragments to visit, and its own character format stands in.
        if (b.length() <= 1) {
            visit(b.charFormatIndex(), b.position(), true);  // the empty paragraph's text item
            continue;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it)
            visit(it.fragment().charFormatIndex(), it.fragment().position(), false);
    }
    return out;
}

}  // namespace RVCheckpoints
