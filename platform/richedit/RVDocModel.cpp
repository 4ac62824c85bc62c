/*
 * Builds, compares and prints the plain-data document tree. A model holds blocks, a block is a
 * paragraph or a table, and table cells hold models again, so dropping checkpoints, gathering
 * text, counting cells and describing all recurse through a cell's content. Whether block.table is
 * set decides which half of a block is read; para is ignored for a table.
 */
#include "platform/richedit/RVDocModel.h"

RVItem RVItem::makeText(const QString& text, int style, const QString& tag) {
    RVItem item;
    item.kind = Kind::Text;
    item.text.text = text;
    item.text.style = style;
    item.text.tag = tag;
    return item;
}

// The pointer leads into items, so it lasts only until that vector or the item's checkpoint
// changes. An index past the end gives null, just like an item without a checkpoint.
const RVCheckpoint* RVParagraph::checkpointOf(size_t i) const {
    return i < items.size() && items[i].checkpoint ? &*items[i].checkpoint : nullptr;
}

// Tables are held by shared_ptr, so copies of a model share them, and clearing the cells here
// shows in those copies too.
void RVDocModel::dropCheckpoints() {
    for (RVBlock& block : blocks) {
        if (block.isTable()) {
            for (RVCell& cell : block.table->cells)
                cell.content.dropCheckpoints();
            continue;
        }
        for (RVItem& item : block.para.items)
            item.checkpoint.reset();
    }
}

// Compares what the tables hold, not the pointers, so two tables built separately can be equal.
// The kinds must match first, because a paragraph block has no table to dereference.
bool RVBlock::operator==(const RVBlock& o) const {
    if (isTable() != o.isTable())
        return false;
    return isTable() ? *table == *o.table : para == o.para;
}

namespace {

// One flag serves the whole recursion, so the separator falls between paragraphs wherever they are
// nested: paragraph "a" followed by a table with cells "b" and "c" gives "a\nb\nc". An empty
// paragraph clears the flag as well, so "" and "x" give "\nx".
void appendText(const RVDocModel& doc, QString& out, bool& first) {
    for (const RVBlock& block : doc.blocks) {
        if (block.isTable()) {
            for (const RVCell& cell : block.table->cells)
                appendText(cell.content, out, first);
            continue;
        }
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        for (const RVItem& item : block.para.items) {
            if (item.kind == RVItem::Kind::Text)
                out += item.text.text;
        }
    }
}

}  // namespace

QString RVDocModel::plainText() const {
    QString out;
    bool first = true;
    appendText(*this, out, first);
    return out;
}

RVDocModel RVDocModel::paragraph(const QString& text, int style, int paraStyle) {
    RVParagraph p;
    p.paraStyle = paraStyle;
    // Empty text leaves the paragraph without items, whereas RVTable::make puts an empty text item
    // in its cells; the two forms do not compare equal.
    if (!text.isEmpty())
        p.items.push_back(RVItem::makeText(text, style));
    RVDocModel m;
    m.addParagraph(std::move(p));
    return m;
}

void RVDocModel::addParagraph(const RVParagraph& p) {
    // The copy is an rvalue, so this picks the moving overload and does not call itself.
    addParagraph(RVParagraph(p));
}

void RVDocModel::addParagraph(RVParagraph&& p) {
    RVBlock block;
    block.para = std::move(p);
    blocks.push_back(std::move(block));
}

qint64 RVDocModel::tableCells() const {
    qint64 n = 0;
    for (const RVBlock& b : blocks) {
        if (!b.isTable())
            continue;
        // Widened before multiplying, since 70000 x 70000 does not fit an int. Positions covered
        // by merged cells count too, though they have no entry in cells. A 2 x 3 table with a 2 x
        // 2 table inside one cell gives 6 + 4 = 10.
        n += qint64(b.table->rows) * b.table->cols;
        for (const RVCell& c : b.table->cells)
            n += c.content.tableCells();
    }
    return n;
}

// Cells are appended row by row, so here cell (r, c) sits at r * cols + c; that no longer holds
// for a table with merged cells, whose covered positions are left out.
RVTable RVTable::make(int rows, int cols) {
    RVTable t;
    t.rows = rows;
    t.cols = cols;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            RVCell cell;
            cell.row = r;
            cell.col = c;
            cell.content.addParagraph(RVParagraph{});
            cell.content.blocks.back().para.items.push_back(RVItem::makeText(QString()));
            t.cells.push_back(std::move(cell));
        }
    }
    return t;
}

namespace {

// Each depth step is two spaces. For a table at depth 0 the cell lines start at column 2 and the
// cells' paragraphs, at depth 2, at column 4.
void describeDoc(const RVDocModel& doc, QString& out, int depth) {
    QString indent(depth * 2, QLatin1Char(' '));
    for (const RVBlock& block : doc.blocks) {
        if (block.isTable()) {
            const RVTable& t = *block.table;
            out += indent + QStringLiteral("table %1x%2 borders %3/%4/%5/%6\n")
                                .arg(t.rows)
                                .arg(t.cols)
                                .arg(t.borders.borderWidth)
                                .arg(t.borders.cellBorderWidth)
                                .arg(t.borders.vRuleWidth)
                                .arg(t.borders.hRuleWidth);
            for (const RVCell& c : t.cells) {
                out += indent + QStringLiteral("  cell %1,%2 span %3x%4\n")
                                    .arg(c.row)
                                    .arg(c.col)
                                    .arg(c.rowSpan)
                                    .arg(c.colSpan);
                describeDoc(c.content, out, depth + 2);
            }
            continue;
        }
        const RVParagraph& p = block.para;
        out += indent + QStringLiteral("paragraph style %1").arg(p.paraStyle);
        if (p.listStyle >= 0)
            out += QStringLiteral(" list %1 level %2").arg(p.listStyle).arg(p.listLevel);
        out += QLatin1Char('\n');
        for (size_t i = 0; i < p.items.size(); ++i) {
            const RVItem& item = p.items[i];
            switch (item.kind) {
                case RVItem::Kind::Text:
                    // The text is filled in last, so a "%1" inside it is not taken for a place
                    // marker by a later arg().
                    out += indent +
                           QStringLiteral("  text style %1 \"%2\"").arg(item.text.style).arg(item.text.text);
                    if (!item.text.tag.isEmpty())
                        out += QStringLiteral(" tag \"%1\"").arg(item.text.tag);
                    break;
                case RVItem::Kind::Picture:
                    out += indent + QStringLiteral("  picture %1 %2x%3 %4 bytes name \"%5\" align %6")
                                        .arg(QString::fromLatin1(item.picture.format))
                                        .arg(item.picture.width)
                                        .arg(item.picture.height)
                                        .arg(item.picture.data.size())
                                        .arg(item.picture.name)
                                        .arg(int(item.picture.vAlign));
                    break;
                case RVItem::Kind::Line:
                    out += indent + QStringLiteral("  line width %1 style %2")
                                        .arg(item.line.width)
                                        .arg(int(item.line.style));
                    break;
            }
            // The two-string arg() fills both places in one pass, so a "%2" in the name stays as
            // it is.
            if (const RVCheckpoint* cp = p.checkpointOf(i))
                out += QStringLiteral(" checkpoint \"%1\" tag \"%2\"").arg(cp->name, cp->tag);
            out += QLatin1Char('\n');
        }
    }
}

}  // namespace

QString RVDocModel::describe() const {
    QString out;
    describeDoc(*this, out, 0);
    return out;
}
