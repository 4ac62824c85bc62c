/*
 * Tests table commands on a real editor, and the styles that new cells receive. The fixture builds
 * a 4 by 3 table, the tests place a caret or a cell selection, run a command on the table found
 * there, and check either the Qt table or the model read back from the editor. Commands work on
 * the current selection, so it has to be set before they run. The last test uses an editor of its
 * own, as it needs a text style chosen before the table is made.
 */
#include "platform/richedit/RVTableItem.h"

#include <gtest/gtest.h>

#include <QTextTable>

#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// Holds an editor whose table cells contain their own row and column digits, so "11" is the text
// of cell (1,1) and can be traced after rows or columns move.
class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor.insertTable(4, 3);
        table = editor.textCursor().currentTable();
        // A fatal failure here also keeps the test body from running, so the tests can use the
        // pointer.
        ASSERT_NE(table, nullptr);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("%1%2").arg(r).arg(c));
    }

    // Selects the cells from (r0,c0) to (r1,c1).
    void selectCells(int r0, int c0, int r1, int c1) {
        QTextCursor c = table->cellAt(r0, c0).firstCursorPosition();
        // The anchor stays in the first cell and the position moves to the second; the two may be
        // given in either order.
        c.setPosition(table->cellAt(r1, c1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
    }

    void caretIn(int r, int c) { editor.setTextCursor(table->cellAt(r, c).firstCursorPosition()); }

    // The caret must be in a table, as the optional is dereferenced unchecked.
    TRVTableItem item() { return *editor.tableAtCaret(); }

    // Runs a table command the way the program does: one modification, one undo step.
    template <typename F>
    void command(F f) {
        editor.beginItemModify();
        TRVTableItem t = item();
        f(t);
        editor.endItemModify();
    }

    // The reference points into snapshot, so it is good only until the next call of model().
    const RVTable& model() {
        snapshot = editor.toModel();
        for (const RVBlock& b : snapshot.blocks)
            if (b.isTable())
                return *b.table;
        throw std::runtime_error("no table");
    }

    TRichViewEdit editor;
    QTextTable* table = nullptr;
    RVDocModel snapshot;
};

TEST_F(TableTest, CreatedWithTheProgramsBorders) {
    // SetUp gives insertTable no borders, so these are the defaults.
    const RVTable& t = model();
    EXPECT_EQ(t.rows, 4);
    EXPECT_EQ(t.cols, 3);
    EXPECT_EQ(t.borders.borderStyle, TRVBorderStyle::Flat);
    EXPECT_EQ(t.borders.borderWidth, 1);
    EXPECT_EQ(t.borders.cellBorderWidth, 0);
    EXPECT_EQ(t.borders.vRuleWidth, 1);
    EXPECT_EQ(t.borders.hRuleWidth, 1);
}

TEST_F(TableTest, SelectionBoundsAreNormalised) {
    selectCells(2, 2, 1, 0);  // selected from the bottom right
    TRVSelectionBounds b = item().selectionBounds();
    EXPECT_EQ(b.topRow, 1);
    EXPECT_EQ(b.leftCol, 0);
    EXPECT_EQ(b.rowSpan, 2);
    EXPECT_EQ(b.colSpan, 3);
    caretIn(3, 1);  // the edited cell counts as selected
    b = item().selectionBounds();
    EXPECT_EQ(b.topRow, 3);
    EXPECT_EQ(b.leftCol, 1);
    EXPECT_EQ(b.rowSpan, 1);
    EXPECT_EQ(b.colSpan, 1);
}

TEST_F(TableTest, MergingTwoWholeRowsRemovesTheEmptiedRowInOneUndoStep) {
    RVDocModel before = editor.toModel();
    // Rows 1 and 2 become one cell of 2 by 3. No cell starts in row 2 any more, so deleteEmptyRows
    // drops it and the row span shrinks to 1. Each column still has a cell starting in row 0, so
    // deleteEmptyCols removes nothing.
    selectCells(1, 0, 2, 2);
    command([](TRVTableItem& t) {
        t.mergeSelectedCells();
        t.deleteEmptyRows();
        t.deleteEmptyCols();
    });
    const RVTable& t = model();
    EXPECT_EQ(t.rows, 3);
    EXPECT_EQ(t.cols, 3);
    // Three cells in row 0, the merged one, and three in the last row; cells[3] is thus the merged
    // one.
    ASSERT_EQ(t.cells.size(), 7u);
    EXPECT_EQ(t.cells[3].row, 1);
    EXPECT_EQ(t.cells[3].colSpan, 3);
    EXPECT_EQ(t.cells[3].rowSpan, 1);
    editor.undo();
    EXPECT_TRUE(editor.toModel() == before);
}

TEST_F(TableTest, UnmergeByRowsKeepsTheColumnSpan) {
    selectCells(0, 0, 1, 1);
    command([](TRVTableItem& t) { t.mergeSelectedCells(); });
    table = editor.textCursor().currentTable();
    caretIn(0, 0);
    command([](TRVTableItem& t) { t.unmergeSelectedRows(); });
    const RVTable& t = model();
    ASSERT_EQ(t.rows, 4);
    // Row 0 and row 1 each start with a cell spanning two columns.
    std::vector<std::pair<int, int>> spans;
    for (const RVCell& c : t.cells)
        if (c.col == 0 && c.row < 2)
            spans.push_back({c.rowSpan, c.colSpan});
    EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{{1, 2}, {1, 2}}));

    caretIn(0, 0);
    command([](TRVTableItem& t) { t.unmergeSelectedCols(); });
    // Merging four of the 12 cells left 9, splitting by rows made 10, and splitting the upper
    // piece by columns makes 11. The piece in row 1 keeps its span, as the caret is only in row 0.
    EXPECT_EQ(model().cells.size(), 11u);
}

TEST_F(TableTest, InsertAndDeleteRowsAndColumns) {
    caretIn(1, 1);
    // The new row pushes the caret's cell from (1,1) to (2,1); the new column goes in after it, at
    // index 2.
    command([](TRVTableItem& t) {
        t.insertRowsAbove(1);
        t.insertColsRight(1);
    });
    EXPECT_EQ(table->rows(), 5);
    EXPECT_EQ(table->columns(), 4);
    caretIn(2, 1);  // the old (1,1)
    command([](TRVTableItem& t) { t.deleteSelectedRows(); });
    EXPECT_EQ(table->rows(), 4);
    // The caret is not placed again after the row is gone, so only the number of columns is
    // checked, not which one went.
    command([](TRVTableItem& t) { t.deleteSelectedCols(); });
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(editor.plainText().count(QStringLiteral("11")), 0);

    // Only the first column is selected, yet deleteTable must take the whole table and leave no
    // text.
    selectCells(0, 0, 3, 0);
    command([](TRVTableItem& t) { t.deleteTable(); });
    EXPECT_FALSE(editor.tableAtCaret().has_value());
    EXPECT_EQ(editor.plainTextLength(), 0);
}

TEST_F(TableTest, InnermostScopeIsTheCell) {
    caretIn(2, 1);
    TRVItemScope scope = editor.innermostScope();
    EXPECT_TRUE(scope.isCell());
    EXPECT_EQ(scope.itemCount(), 1);
    EXPECT_EQ(editor.caretItemNo(), 0);
    // Seen from the whole document, the table is itself an item; seen from the caret, the cell is
    // a scope with a single text item.
    TRVItemScope outer = editor.itemScope();
    bool hasTable = false;
    for (int i = 0; i < outer.itemCount(); ++i)
        hasTable = hasTable || outer.itemKind(i) == TRVItemKind::Table;
    EXPECT_TRUE(hasTable);
}

// New cells take the text and paragraph style of the cell beside them: what is typed there
// shows as it is stored.
TEST(TableStylesTest, NewCellsTakeTheStylesOfTheCellsBesideThem) {
    TRichViewEdit editor;
    // Must come before insertTable, which gives its cells the current text style.
    editor.applyTextStyle(3);
    ASSERT_TRUE(editor.insertTable(2, 2));
    QTextTable* table = editor.textCursor().currentTable();
    editor.setTextCursor(table->cellAt(1, 1).firstCursorPosition());
    // Only cell (1,1) gets paragraph style 1, so each new cell shows which neighbour it copied.
    editor.applyParaStyle(1);
    // Describes a cell as text style, paragraph style and slant. A missing property reads as -1,
    // which tells a cell without a style from one with style 0.
    auto styles = [&](int row, int col) {
        const QTextCursor c = table->cellAt(row, col).firstCursorPosition();
        const QTextCharFormat f = c.charFormat();
        return QStringLiteral("%1/%2/%3")
            .arg(f.hasProperty(RVFormat::TextStyleNo) ? f.intProperty(RVFormat::TextStyleNo) : -1)
            .arg(c.blockFormat().hasProperty(RVFormat::ParaStyleNo) ? RVFormat::paraStyleOf(c.blockFormat())
                                                                    : -1)
            .arg(f.fontItalic() ? QStringLiteral("italic") : QStringLiteral("upright"))
            .toStdString();
    };
    ASSERT_EQ(styles(1, 1), "3/1/italic");
    TRVTableItem item = *editor.tableAtCaret();
    item.insertRowsBelow(1);  // row 2, below the caret's row
    EXPECT_EQ(styles(2, 0), "3/0/italic");
    EXPECT_EQ(styles(2, 1), "3/1/italic");
    item.insertColsRight(1);  // column 2
    EXPECT_EQ(styles(1, 2), "3/1/italic");
    EXPECT_EQ(styles(0, 2), "3/0/italic");
    editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    // Nothing stands before a first row, so the styles come from the row after it.
    item.insertRowsAbove(1);  // a new row 0, above the first
    EXPECT_EQ(styles(0, 0), "3/0/italic");
    item.insertColsLeft(1);  // a new column 0
    EXPECT_EQ(styles(2, 0), "3/0/italic");
    // This was (1,1) until a row above and a column to the left moved it by one each.
    EXPECT_EQ(styles(2, 2), "3/1/italic");  // the first paragraph-styled cell, moved
}

}  // namespace
