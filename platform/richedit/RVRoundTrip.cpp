#include "platform/richedit/RVRoundTrip.h"

#include <algorithm>

#include "platform/richedit/RVStream.h"

namespace RVRoundTrip {

namespace {

// Characters the editor turns into others (line ends, object and frame markers, NUL).
bool keepsText(const QString& text) {
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\n' || u == u'\r' || u == 0 || u == QChar::ParagraphSeparator ||
            u == QChar::ObjectReplacementCharacter || u == 0xFDD0 || u == 0xFDD1)
            return false;
    }
    return true;
}

bool keepsParagraph(const RVParagraph& p) {
    if (p.items.empty())
        return false;  // the editor gives it an empty text item
    const RVItem* last = nullptr;
    for (const RVItem& item : p.items) {
        if (item.kind == RVItem::Kind::Text) {
            // An empty run stands only for an empty paragraph, and carries no tag there.
            if (item.text.text.isEmpty() && (p.items.size() > 1 || !item.text.tag.isEmpty()))
                return false;
            if (!keepsText(item.text.text))
                return false;
            // Runs of one style and tag without checkpoints become one.
            if (last && last->kind == RVItem::Kind::Text && !last->checkpoint && !item.checkpoint &&
                last->text.style == item.text.style && last->text.tag == item.text.tag)
                return false;
        }
        last = &item;
    }
    return true;
}

bool keepsTable(const RVTable& t) {
    if (t.rows < 1 || t.cols < 1)
        return false;
    // Every position covered, cells in row order: the editor fills gaps with cells.
    qint64 covered = 0;
    for (size_t i = 0; i < t.cells.size(); ++i) {
        const RVCell& c = t.cells[i];
        if (i > 0) {
            const RVCell& before = t.cells[i - 1];
            if (std::make_pair(before.row, before.col) >= std::make_pair(c.row, c.col))
                return false;
        }
        covered += qint64(c.rowSpan) * c.colSpan;
        if (!keepsAsIs(c.content))
            return false;
    }
    return covered == qint64(t.rows) * t.cols;
}

}  // namespace

bool keepsAsIs(const RVDocModel& doc) {
    // A table always has a paragraph before and after it in the editor.
    if (doc.blocks.empty() || doc.blocks.front().isTable() || doc.blocks.back().isTable())
        return false;
    for (size_t i = 0; i < doc.blocks.size(); ++i) {
        const RVBlock& b = doc.blocks[i];
        if (b.isTable()) {
            if (doc.blocks[i - 1].isTable() || !keepsTable(*b.table))
                return false;
        } else if (!keepsParagraph(b.para)) {
            return false;
        }
    }
    return true;
}

std::optional<bool> showsText(const RVDocModel& doc) {
    int paragraphs = 0;
    bool text = false;
    for (const RVBlock& b : doc.blocks) {
        if (b.isTable()) {
            if (b.table->rows < 1 || b.table->cols < 1)
                return std::nullopt;
            return true;  // the editor keeps a paragraph before and after it
        }
        ++paragraphs;
        for (const RVItem& item : b.para.items)
            text = text || (item.kind == RVItem::Kind::Text && !item.text.text.isEmpty());
    }
    return paragraphs > 1 || text;
}

std::optional<Loaded> load(const QByteArray& stream) {
    TRVStyle sheet;
    RVDocModel doc;
    if (!RVStream::read(stream, sheet, doc))
        return Loaded{};
    const std::optional<bool> hasText = showsText(doc);
    if (!hasText)
        return std::nullopt;
    Loaded out{*hasText, std::nullopt};
    if (keepsAsIs(doc))
        out.native = RVStream::write(sheet, doc);
    return out;
}

}  // namespace RVRoundTrip
