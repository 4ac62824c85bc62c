// A table of a document with the operations the table commands use. Row and column
// changes go through the owning editor's undo.
#pragma once

class QTextTable;
class TRichViewEdit;

struct TRVSelectionBounds {
    int topRow = 0;
    int leftCol = 0;
    int colSpan = 1;
    int rowSpan = 1;
};

class TRVTableItem {
  public:
    TRVTableItem(TRichViewEdit* editor, QTextTable* table) : editor_(editor), table_(table) {}

    TRichViewEdit* editor() const { return editor_; }
    QTextTable* table() const { return table_; }
    int rowCount() const;
    int colCount() const;

    // The selected cells, or the cell holding the caret.
    TRVSelectionBounds selectionBounds() const;

    void insertRowsAbove(int count);
    void insertRowsBelow(int count);
    void insertColsLeft(int count);
    void insertColsRight(int count);
    void deleteSelectedRows();
    void deleteSelectedCols();
    // Rows (columns) in which every position belongs to a cell starting elsewhere.
    void deleteEmptyRows();
    void deleteEmptyCols();
    void mergeSelectedCells();
    void unmergeSelectedRows();
    void unmergeSelectedCols();
    // Selects the whole table item and deletes it.
    void deleteTable();

  private:
    void insertRowsAt(int row, int count);
    void insertColsAt(int col, int count);

    TRichViewEdit* editor_;
    QTextTable* table_;
};
