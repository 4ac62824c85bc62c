/*
 * Drives the table commands against a real editor and checks the resulting model, the warnings and
 * the undo steps. The fixture replaces OnShowDialog with lambdas that fill in the form and press
 * OK in code, so no modal dialog ever waits for input. Tests usually create a table, select cells
 * or place the caret, run a command by its tag, and then compare either the live QTextTable or a
 * fresh model snapshot.
 */
#include "editing/TableCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTextTable>

#include "editing/EditingTestFixture.h"
#include "editing/TfrmTable.h"

namespace {

using Tag = TTableCommands::Tag;

// A document holding nothing but one table, for insertion through insertModel, past the dialog and
// its checks.
RVDocModel tableModel(int rows, int cols) {
    RVDocModel doc;
    doc.blocks.push_back(RVBlock{{}, std::make_shared<RVTable>(RVTable::make(rows, cols))});
    return doc;
}

class TableCommandsTest : public EditingTest {
  protected:
    TableCommandsTest() : tables(w) {}

    // Creates a table through the dialog with the given counts (columns, rows).
    void create(int cols = 3, int rows = 4) {
        // Calls the OK handler directly instead of exec, so refused counts come back as false just
        // as a cancelled dialog would.
        tables.OnShowDialog = [cols, rows](TfrmTable& form) {
            form.se1->setValue(cols);
            form.se2->setValue(rows);
            form.btnOKClick();
            return form.result() == QDialog::Accepted;
        };
        tables.N9Click();
    }
    // Null when the caret is outside a table, so tests place the caret before using it.
    QTextTable* table() { return editor->textCursor().currentTable(); }
    // Returns the first table in the document, or null. The pointer leads into snapshot, which
    // each call replaces, so it must not be used after the next call.
    const RVTable* model() {
        snapshot = editor->toModel();
        for (const RVBlock& b : snapshot.blocks)
            if (b.isTable())
                return b.table.get();
        return nullptr;
    }
    void selectCells(int r0, int c0, int r1, int c1) {
        QTextTable* t = table();
        QTextCursor c = t->cellAt(r0, c0).firstCursorPosition();
        // Moving the position while keeping the anchor selects the rectangle between the two
        // corner cells, both included.
        c.setPosition(t->cellAt(r1, c1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        editor->setTextCursor(c);
    }
    void fill() {
        QTextTable* t = table();
        // Each cell gets its row and column as text, so row 3, column 0 reads "30". After a
        // command the text shows which cell has moved where.
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c)
                t->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("%1%2").arg(r).arg(c));
    }

    TTableCommands tables;
    RVDocModel snapshot;
};

TEST_F(TableCommandsTest, CreatedFromTheDialogsStartValuesWithTheProgramsBorders) {
    tables.OnShowDialog = [](TfrmTable& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("创建表格"));
        // OK is pressed with the counts untouched, so the 4 rows and 3 columns expected below are
        // the form's own start values.
        form.btnOKClick();
        return form.result() == QDialog::Accepted;
    };
    tables.N9Click();
    const RVTable* t = model();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows, 4);
    EXPECT_EQ(t->cols, 3);
    const RVTableBorders& b = t->borders;
    EXPECT_EQ(b.borderStyle, TRVBorderStyle::Flat);
    EXPECT_EQ(b.borderWidth, 1);
    EXPECT_EQ(b.cellBorderWidth, 0);
    EXPECT_EQ(b.vRuleWidth, 1);
    EXPECT_EQ(b.hRuleWidth, 1);
    // Across the page, not shrunk to its empty cells.
    ASSERT_TRUE(table());
    EXPECT_EQ(table()->format().width(), QTextLength(QTextLength::PercentageLength, 100));
}

TEST_F(TableCommandsTest, CountsBelowOneAreRefusedAndTheDialogStaysOpen) {
    // Each pair has one bad count and one good one, so both spin boxes are checked separately,
    // with zero and with a negative number.
    for (auto [cols, rows] : {std::pair{0, 4}, std::pair{3, -2}}) {
        prompts.acknowledge();
        bool accepted = true;
        // The counts are captured by initialisation because C++17 lambdas can't capture structured
        // bindings directly.
        tables.OnShowDialog = [&, cols = cols, rows = rows](TfrmTable& form) {
            form.se1->setValue(cols);
            form.se2->setValue(rows);
            form.btnOKClick();
            accepted = form.result() == QDialog::Accepted;
            return accepted;
        };
        tables.N9Click();
        EXPECT_FALSE(accepted);
        EXPECT_EQ(prompts.last().text, QString::fromUtf8(TfrmTable::kCountTooSmall));
        // A refused dialog must leave the document without a table.
        EXPECT_FALSE(model());
    }
    // The spin boxes themselves set no bounds.
    TfrmTable form;
    form.se1->setValue(-5);
    EXPECT_EQ(form.se1->value(), -5);
    form.se2->setValue(100000);
    EXPECT_EQ(form.se2->value(), 100000);
}

TEST_F(TableCommandsTest, TheDocumentsTablesHoldAtMostTenThousandCells) {
    const QString full = TfrmTable::tooManyCellsText(0);
    EXPECT_EQ(full, QStringLiteral("文档中所有表格的单元格合计不能超过10000个，这里最多还能加入0个！"));
    // The dialog refuses a table beyond the room it was given, and stays open.
    TfrmTable form;
    // 3 columns by 2 rows need 6 cells and are refused with a room of 5; with 1 row the same form
    // needs 3 and is accepted.
    form.room = 5;
    form.se1->setValue(3);
    form.se2->setValue(2);
    prompts.acknowledge();
    form.btnOKClick();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.last().text, TfrmTable::tooManyCellsText(5));
    form.se2->setValue(1);
    form.btnOKClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // "创建表格" gives the dialog what the document has room for.
    create(100, 99);
    // 100 columns by 99 rows make 9900 cells, which leaves room for 100.
    EXPECT_EQ(editor->tableCells(), 9900);
    int room = -1;
    tables.OnShowDialog = [&room](TfrmTable& f) {
        room = f.room;
        // Returning false cancels the dialog, so this only reads the room and leaves the count at
        // 9900.
        return false;
    };
    tables.N9Click();
    EXPECT_EQ(room, 100);
    // A row fits, a column of 101 does not.
    tables.main_menu_tableClick(Tag::RowBelow);
    // The new row costs exactly the 100 cells left. The limit itself is allowed, as the command
    // refuses only what exceeds the room.
    EXPECT_EQ(editor->tableCells(), 10000);
    prompts.acknowledge();
    // With the room down to 0, any new column is too much; the warning names 0 and the table keeps
    // its 100 columns.
    tables.main_menu_tableClick(Tag::ColRight);
    EXPECT_EQ(prompts.last().text, full);
    EXPECT_EQ(table()->columns(), 100);

    // Pasted tables the document has no room for are refused with the same warning.
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<table><tr><td>a</td></tr></table>"));
    QApplication::clipboard()->setMimeData(mime);
    // Puts the caret at the start of the document, so the paste doesn't go to where the table
    // commands left it.
    editor->setTextCursor(QTextCursor(editor->document()));
    prompts.acknowledge();
    editor->paste();
    EXPECT_EQ(prompts.last().text, full);
    EXPECT_EQ(editor->tableCells(), 10000);
    prompts.acknowledge();
    // The same limit holds for insertion in code: insertModel reports the refusal by returning
    // false and adds nothing.
    EXPECT_FALSE(editor->insertModel(tableModel(1, 1), editor->rvStyle()));
    EXPECT_EQ(editor->tableCells(), 10000);
    // Content without tables still goes in.
    EXPECT_TRUE(editor->insertModel(RVDocModel::paragraph(QStringLiteral("x")), editor->rvStyle()));
}

TEST_F(TableCommandsTest, CommandsOutsideATableOrInAReadOnlyEditorDoNothing) {
    setText(QStringLiteral("just text"));
    caretAt(2);
    int changes = 0;
    QObject::connect(editor, &TCustomRichView::changed, [&] { ++changes; });
    // 1 to 9 are all the values of Tag, so every command is tried with the caret in plain text.
    for (int tag = 1; tag <= 9; ++tag)
        tables.main_menu_tableClick(tag);
    EXPECT_EQ(text(), QStringLiteral("just text"));
    EXPECT_EQ(changes, 0);
    // An empty undo stack shows that the commands returned before opening a modification.
    EXPECT_FALSE(editor->document()->isUndoAvailable());

    create();
    // The caret is in the new table here, so only the read-only state can stop the command.
    editor->setReadOnly(true);
    tables.main_menu_tableClick(Tag::RowBelow);
    // 4 is the row count create uses by default.
    EXPECT_EQ(model()->rows, 4);
}

TEST_F(TableCommandsTest, InsertingRowsAndColumnsAroundTheSelection) {
    create(2, 2);
    fill();
    // Selects column 1 over both rows, so the new row has to land below the last selected row, at
    // index 2, and be empty.
    selectCells(0, 1, 1, 1);
    tables.main_menu_tableClick(Tag::RowBelow);
    EXPECT_EQ(table()->rows(), 3);
    EXPECT_EQ(table()->cellAt(2, 0).firstCursorPosition().block().text(), QString());
    selectCells(0, 1, 1, 1);
    tables.main_menu_tableClick(Tag::ColLeft);
    EXPECT_EQ(table()->columns(), 3);
    // The new column went in before the selected one, which moves "01" from column 1 to column 2.
    EXPECT_EQ(table()->cellAt(0, 2).firstCursorPosition().block().text(), QStringLiteral("01"));
    // From here there is a caret but no selection, and the commands work from the cell that holds
    // it.
    editor->setTextCursor(table()->cellAt(0, 0).firstCursorPosition());
    tables.main_menu_tableClick(Tag::RowAbove);
    tables.main_menu_tableClick(Tag::ColRight);
    EXPECT_EQ(table()->rows(), 4);
    EXPECT_EQ(table()->columns(), 4);
    // Each command is one undo step.
    editor->undo();
    ASSERT_TRUE(model());
    EXPECT_EQ(model()->cols, 3);
    EXPECT_EQ(model()->rows, 4);
}

TEST_F(TableCommandsTest, DeletingEveryRowOrEveryColumnRemovesTheTable) {
    for (int tag : {int(Tag::DeleteRows), int(Tag::DeleteCols)}) {
        SCOPED_TRACE(tag);
        // Each round starts from fresh text with the caret after it, so the text in front of the
        // table can be checked once the table is gone.
        setText(QStringLiteral("before"));
        caretAt(6);
        create(3, 4);
        fill();
        if (tag == Tag::DeleteRows)
            selectCells(0, 1, 3, 1);  // every row, one column
        else
            selectCells(2, 0, 2, 2);  // every column, one row
        tables.main_menu_tableClick(tag);
        EXPECT_FALSE(model());
        EXPECT_TRUE(text().startsWith(QStringLiteral("before")));
        // One undo has to bring the whole table back, with its 4 rows.
        editor->undo();
        ASSERT_TRUE(model());
        EXPECT_EQ(model()->rows, 4);
    }
}

TEST_F(TableCommandsTest, DeletingSomeRowsOrColumnsKeepsTheRest) {
    create(3, 4);
    fill();
    // Selecting one column of rows 1 and 2 is enough to delete both rows. Rows 0 and 3 remain, so
    // "30" moves up to row 1.
    selectCells(1, 0, 2, 0);
    tables.main_menu_tableClick(Tag::DeleteRows);
    ASSERT_TRUE(model());
    EXPECT_EQ(model()->rows, 2);
    EXPECT_EQ(table()->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("30"));
    // A caret in column 1 stands for that column; once it is deleted, "02" takes its place.
    editor->setTextCursor(table()->cellAt(0, 1).firstCursorPosition());
    tables.main_menu_tableClick(Tag::DeleteCols);
    EXPECT_EQ(model()->cols, 2);
    EXPECT_EQ(table()->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("02"));
}

TEST_F(TableCommandsTest, MergingTwoWholeRowsIsOneUndoStep) {
    create(3, 4);
    fill();
    // Taken after filling, so the comparison after undo covers the cell texts as well as the
    // table's shape.
    const RVDocModel before = editor->toModel();
    int changes = 0;
    QObject::connect(editor, &TCustomRichView::changed, [&] { ++changes; });
    selectCells(1, 0, 2, 2);
    tables.main_menu_tableClick(Tag::Merge);
    // The merged cell covers two whole rows, which leaves a row without cells: removed.
    ASSERT_TRUE(model());
    EXPECT_EQ(model()->rows, 3);
    EXPECT_EQ(model()->cols, 3);
    EXPECT_GT(changes, 0);
    editor->undo();
    EXPECT_EQ(editor->toModel(), before);
}

TEST_F(TableCommandsTest, UnmergingByRowsOrColumnsSplitsOneDirectionOnly) {
    for (int tag : {int(Tag::UnmergeRows), int(Tag::UnmergeCols)}) {
        SCOPED_TRACE(tag);
        setText(QString());
        create(3, 3);
        // A 2 by 2 block in a 3 by 3 table leaves other cells in every row and column, so the
        // merge removes none and the spans can be checked.
        selectCells(0, 0, 1, 1);
        tables.main_menu_tableClick(Tag::Merge);
        editor->setTextCursor(table()->cellAt(0, 0).firstCursorPosition());
        tables.main_menu_tableClick(tag);
        const RVTable* t = model();
        ASSERT_TRUE(t);
        // The first cell is the merged one at the top left. Splitting by rows brings its row span
        // back to 1 and keeps the column span of 2; splitting by columns does the opposite.
        const RVCell& first = t->cells.front();
        if (tag == Tag::UnmergeRows) {
            EXPECT_EQ(first.rowSpan, 1);
            EXPECT_EQ(first.colSpan, 2);
        } else {
            EXPECT_EQ(first.rowSpan, 2);
            EXPECT_EQ(first.colSpan, 1);
        }
    }
}

}  // namespace
