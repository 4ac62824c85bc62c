// What typing does next to hyperlinks, and Tab in tables.
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextTable>
#include <algorithm>
#include <vector>

#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// A hyperlink is a text run that carries a target.
bool isLink(const QTextCharFormat& f) {
    return !f.stringProperty(RVFormat::Tag).isEmpty();
}

bool isPlainText(const QTextCharFormat& f) {
    return !isLink(f) && !f.isImageFormat() && !RVFormat::isLine(f);
}

// The run of block holding the character at pos; an invalid fragment when none does.
QTextFragment fragmentAt(const QTextBlock& block, int pos) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (pos >= f.position() && pos < f.position() + f.length())
            return f;
    }
    return {};
}

// The text style of the plain text nearest to the run at `from` in block: before it
// in the paragraph, then after it, then at the end of the paragraphs above; -1 when
// there is none.
int plainStyleAround(const QTextBlock& block, int from) {
    int after = -1;
    int before = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!isPlainText(f.charFormat()))
            continue;
        if (f.position() < from)
            before = RVFormat::textStyleOf(f.charFormat());
        else if (after < 0)
            after = RVFormat::textStyleOf(f.charFormat());
    }
    if (before >= 0 || after >= 0)
        return before >= 0 ? before : after;
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        if (b.length() <= 1 && isPlainText(b.charFormat()))
            return RVFormat::textStyleOf(b.charFormat());
        int last = -1;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (isPlainText(it.fragment().charFormat()))
                last = RVFormat::textStyleOf(it.fragment().charFormat());
        if (last >= 0)
            return last;
    }
    return -1;
}

// The cells of a table in reading order, each once (a merged cell at its top left).
std::vector<QTextTableCell> cellsInOrder(QTextTable* table) {
    std::vector<QTextTableCell> out;
    for (int r = 0; r < table->rows(); ++r)
        for (int k = 0; k < table->columns(); ++k)
            if (const QTextTableCell cell = table->cellAt(r, k); cell.row() == r && cell.column() == k)
                out.push_back(cell);
    return out;
}

}  // namespace

void TRichViewEdit::keepTypingOutOfLinks() {
    const QTextCursor c = textCursor();
    if (c.hasSelection() || !isLink(c.charFormat()))
        return;
    const QTextBlock block = c.block();
    const int pos = c.position();
    const QTextFragment before = pos > block.position() ? fragmentAt(block, pos - 1) : QTextFragment();
    const QTextFragment after = fragmentAt(block, pos);
    // Inside a link (its target on both sides, whatever the styles) typing extends it.
    if (before.isValid() && after.isValid() &&
        before.charFormat().stringProperty(RVFormat::Tag) == after.charFormat().stringProperty(RVFormat::Tag))
        return;
    const int style = plainStyleAround(block, pos);
    setCurrentCharFormat(RVFormat::charFormat(rvStyle(), style < 0 ? 0 : style));
}

bool TRichViewEdit::tabInTable(const QKeyEvent* e) {
    if (e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab)
        return false;
    const QTextCursor c = textCursor();
    QTextTable* table = c.currentTable();
    if (!table)
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && e->key() == Qt::Key_Tab) {
        if (!isReadOnly())
            insertText(QStringLiteral("\t"));
        return true;
    }
    if (mods & ~Qt::ShiftModifier)
        return false;
    const bool forward = e->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
    const std::vector<QTextTableCell> cells = cellsInOrder(table);
    const QTextTableCell here = table->cellAt(c.position());
    const auto at = std::find(cells.begin(), cells.end(), here);
    if (at == cells.end())
        return false;
    if (forward && at + 1 == cells.end()) {
        appendTableRow(table);
        return true;
    }
    if (forward || at != cells.begin())
        setTextCursor((forward ? at[1] : at[-1]).firstCursorPosition());
    return true;
}

void TRichViewEdit::appendTableRow(QTextTable* table) {
    if (isReadOnly())
        return;
    if (table->columns() > tableCellRoom()) {
        emit tooManyTableCells();
        return;
    }
    // The row goes below the caret's cell, as "insert row below" puts it.
    TRVTableItem item(this, table);
    const TRVSelectionBounds below = item.selectionBounds();
    beginItemModify();
    item.insertRowsBelow(1);
    endItemModify();
    setTextCursor(table->cellAt(below.topRow + below.rowSpan, 0).firstCursorPosition());
    raiseChanged();
}
