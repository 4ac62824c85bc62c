#include "platform/richedit/RVTableItem.h"

#include <QTextTable>

#include "platform/richedit/RichViewEdit.h"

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
    b.topRow = cell.row();
    b.leftCol = cell.column();
    b.rowSpan = cell.rowSpan();
    b.colSpan = cell.columnSpan();
    return b;
}

void TRVTableItem::insertRowsAbove(int count) {
    table_->insertRows(selectionBounds().topRow, count);
}

void TRVTableItem::insertRowsBelow(int count) {
    TRVSelectionBounds b = selectionBounds();
    table_->insertRows(b.topRow + b.rowSpan, count);
}

void TRVTableItem::insertColsLeft(int count) {
    table_->insertColumns(selectionBounds().leftCol, count);
}

void TRVTableItem::insertColsRight(int count) {
    TRVSelectionBounds b = selectionBounds();
    table_->insertColumns(b.leftCol + b.colSpan, count);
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
        bool empty = true;
        for (int c = 0; c < table_->columns() && empty; ++c)
            empty = table_->cellAt(r, c).row() != r;
        if (empty && table_->rows() > 1)
            table_->removeRows(r, 1);
    }
}

void TRVTableItem::deleteEmptyCols() {
    for (int c = table_->columns() - 1; c >= 0; --c) {
        bool empty = true;
        for (int r = 0; r < table_->rows() && empty; ++r)
            empty = table_->cellAt(r, c).column() != c;
        if (empty && table_->columns() > 1)
            table_->removeColumns(c, 1);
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
            QTextTableCell cell = table_->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.rowSpan() < 2)
                continue;
            int rows = cell.rowSpan(), cols = cell.columnSpan();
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
            QTextTableCell cell = table_->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.columnSpan() < 2)
                continue;
            int rows = cell.rowSpan(), cols = cell.columnSpan();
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
