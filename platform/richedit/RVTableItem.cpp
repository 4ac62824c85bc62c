#include "platform/richedit/RVTableItem.h"

#include <QTextTable>

#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

struct CellBox {
    int row, col, rowSpan, colSpan;
};

// A cell's box from the grid; the cell's own span properties can lag behind merges.
CellBox boxOf(QTextTable* t, const QTextTableCell& cell) {
    CellBox b{cell.row(), cell.column(), 1, 1};
    while (b.row + b.rowSpan < t->rows() && t->cellAt(b.row + b.rowSpan, b.col) == cell)
        ++b.rowSpan;
    while (b.col + b.colSpan < t->columns() && t->cellAt(b.row, b.col + b.colSpan) == cell)
        ++b.colSpan;
    return b;
}

// Removes row r (column r when byColumn) whose positions all belong to cells starting
// before it. Qt cannot remove such a row directly, so the covering cells are split at
// it, the row of new single cells is removed, and the cells are merged again.
void removeCoveredLine(QTextTable* t, int r, bool byColumn) {
    std::vector<CellBox> covering;
    int count = byColumn ? t->rows() : t->columns();
    for (int k = 0; k < count; ++k) {
        QTextTableCell cell = byColumn ? t->cellAt(k, r) : t->cellAt(r, k);
        CellBox b = boxOf(t, cell);
        if ((byColumn ? b.row : b.col) == k)
            covering.push_back(b);
    }
    for (const CellBox& b : covering) {
        if (byColumn)
            t->splitCell(b.row, b.col, b.rowSpan, r - b.col);
        else
            t->splitCell(b.row, b.col, r - b.row, b.colSpan);
    }
    if (byColumn)
        t->removeColumns(r, 1);
    else
        t->removeRows(r, 1);
    for (const CellBox& b : covering) {
        int rows = byColumn ? b.rowSpan : b.rowSpan - 1;
        int cols = byColumn ? b.colSpan - 1 : b.colSpan;
        if (rows * cols > 1)
            t->mergeCells(b.row, b.col, rows, cols);
    }
}

bool lineHoldsNoCell(QTextTable* t, int r, bool byColumn) {
    int count = byColumn ? t->rows() : t->columns();
    for (int k = 0; k < count; ++k) {
        QTextTableCell cell = byColumn ? t->cellAt(k, r) : t->cellAt(r, k);
        if ((byColumn ? cell.column() : cell.row()) == r)
            return false;
    }
    return true;
}

// Gives the cells of the rows (columns when byColumn) first .. first+count-1, just
// inserted, the text and paragraph style of the cell beside each: before them, or after
// them when they come first. Qt leaves new cells without either, so that typing there
// would show Qt's default font where the document stores the first style.
void styleNewCells(const TRVStyle& sheet, QTextTable* t, int first, int count, bool byColumn) {
    const int lines = byColumn ? t->columns() : t->rows();
    const int from = first > 0 ? first - 1 : first + count;
    if (from >= lines)
        return;
    const int across = byColumn ? t->rows() : t->columns();
    for (int r = first; r < first + count; ++r) {
        for (int k = 0; k < across; ++k) {
            const QTextTableCell cell = byColumn ? t->cellAt(k, r) : t->cellAt(r, k);
            if ((byColumn ? cell.column() : cell.row()) != r || (byColumn ? cell.row() : cell.column()) != k)
                continue;  // a merged cell that only grew
            const QTextCursor beside =
                (byColumn ? t->cellAt(k, from) : t->cellAt(from, k)).firstCursorPosition();
            QTextCursor c = cell.firstCursorPosition();
            c.setBlockFormat(RVFormat::blockFormat(sheet, RVFormat::paraStyleOf(beside.blockFormat())));
            c.setBlockCharFormat(RVFormat::charFormat(sheet, RVFormat::textStyleOf(beside.charFormat())));
        }
    }
}

}  // namespace

int TRVTableItem::rowCount() const {
    return table_->rows();
}
int TRVTableItem::colCount() const {
    return table_->columns();
}

TRVSelectionBounds TRVTableItem::selectionBounds() const {
    TRVSelectionBounds b;
    QTextCursor c = editor_->textCursor();
    if (c.hasComplexSelection() && c.currentTable() == table_) {
        c.selectedTableCells(&b.topRow, &b.rowSpan, &b.leftCol, &b.colSpan);
        return b;
    }
    QTextTableCell cell = table_->cellAt(c);
    if (!cell.isValid())
        cell = table_->cellAt(0, 0);
    CellBox box = boxOf(table_, cell);
    return {box.row, box.col, box.colSpan, box.rowSpan};
}

void TRVTableItem::insertRowsAt(int row, int count) {
    table_->insertRows(row, count);
    styleNewCells(editor_->rvStyle(), table_, row, count, false);
}

void TRVTableItem::insertColsAt(int col, int count) {
    table_->insertColumns(col, count);
    styleNewCells(editor_->rvStyle(), table_, col, count, true);
}

void TRVTableItem::insertRowsAbove(int count) {
    insertRowsAt(selectionBounds().topRow, count);
}

void TRVTableItem::insertRowsBelow(int count) {
    TRVSelectionBounds b = selectionBounds();
    insertRowsAt(b.topRow + b.rowSpan, count);
}

void TRVTableItem::insertColsLeft(int count) {
    insertColsAt(selectionBounds().leftCol, count);
}

void TRVTableItem::insertColsRight(int count) {
    TRVSelectionBounds b = selectionBounds();
    insertColsAt(b.leftCol + b.colSpan, count);
}

void TRVTableItem::deleteSelectedRows() {
    TRVSelectionBounds b = selectionBounds();
    table_->removeRows(b.topRow, b.rowSpan);
}

void TRVTableItem::deleteSelectedCols() {
    TRVSelectionBounds b = selectionBounds();
    table_->removeColumns(b.leftCol, b.colSpan);
}

void TRVTableItem::deleteEmptyRows() {
    for (int r = table_->rows() - 1; r >= 0; --r) {
        if (table_->rows() > 1 && lineHoldsNoCell(table_, r, false))
            removeCoveredLine(table_, r, false);
    }
}

void TRVTableItem::deleteEmptyCols() {
    for (int c = table_->columns() - 1; c >= 0; --c) {
        if (table_->columns() > 1 && lineHoldsNoCell(table_, c, true))
            removeCoveredLine(table_, c, true);
    }
}

void TRVTableItem::mergeSelectedCells() {
    TRVSelectionBounds b = selectionBounds();
    if (b.rowSpan * b.colSpan > 1)
        table_->mergeCells(b.topRow, b.leftCol, b.rowSpan, b.colSpan);
}

void TRVTableItem::unmergeSelectedRows() {
    TRVSelectionBounds b = selectionBounds();
    for (int r = b.topRow; r < b.topRow + b.rowSpan; ++r) {
        for (int c = b.leftCol; c < b.leftCol + b.colSpan; ++c) {
            CellBox box = boxOf(table_, table_->cellAt(r, c));
            if (box.row != r || box.col != c || box.rowSpan < 2)
                continue;
            int rows = box.rowSpan, cols = box.colSpan;
            table_->splitCell(r, c, 1, cols);
            // Every row split off keeps the column span.
            for (int k = 1; k < rows && cols > 1; ++k)
                table_->mergeCells(r + k, c, 1, cols);
        }
    }
}

void TRVTableItem::unmergeSelectedCols() {
    TRVSelectionBounds b = selectionBounds();
    for (int r = b.topRow; r < b.topRow + b.rowSpan; ++r) {
        for (int c = b.leftCol; c < b.leftCol + b.colSpan; ++c) {
            CellBox box = boxOf(table_, table_->cellAt(r, c));
            if (box.row != r || box.col != c || box.colSpan < 2)
                continue;
            int rows = box.rowSpan, cols = box.colSpan;
            table_->splitCell(r, c, rows, 1);
            // Every column split off keeps the row span.
            for (int k = 1; k < cols && rows > 1; ++k)
                table_->mergeCells(r, c + k, rows, 1);
        }
    }
}

void TRVTableItem::deleteTable() {
    QTextCursor c = editor_->textCursor();
    c.setPosition(table_->firstPosition() - 1);
    c.setPosition(table_->lastPosition() + 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    editor_->setTextCursor(c);
}
