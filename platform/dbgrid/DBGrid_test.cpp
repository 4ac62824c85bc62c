/*
 * Drives a TDBGrid over a small in-memory dataset with simulated keys, in-place editors and direct
 * dataset calls, and checks that grid, model and dataset stay in step. The fixture joins table,
 * data source and grid and gathers reported errors as text. Changes run both ways: a cell edit has
 * to reach the field first and the table when the row is left, while moves, filters and reopening
 * on the dataset side have to show in the grid. Google Test builds a new fixture for each test, so
 * hooks and edits do not carry over.
 */
#include "platform/dbgrid/DBGrid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/TestApplication.h"

namespace dbgrid {
namespace {

using ::testing::ElementsAre;

// A base class is constructed before the members of the derived fixture, so the application exists
// by the time the widget member is built. SetUp would be too late for that.
struct WithApplication {
    WithApplication() { ui::ensureTestApplication(); }
};

constexpr const char* kNoNewColumn = "抱歉，无法直接新增栏目，请与作者联系！";

// The column list of a notebook, in a grid set up as the column settings form sets it.
class FieldListGrid : public ::testing::Test, private WithApplication {
  protected:
    // The records are in place and the cursor is back on the first one before the grid is
    // attached, so a test starts from grid row 0.
    void SetUp() override {
        table.FieldDefs().Add("fieldname", dataset::ftString, 32);
        table.FieldDefs().Add("orderid", dataset::ftSmallint);
        table.FieldDefs().Add("bshow", dataset::ftBoolean);
        table.FieldDefs().Add("fieldname2", dataset::ftString, 20);
        table.Open();
        table.AppendRecord({"javascript01", 1, true, "JavaScript"});
        table.AppendRecord({"oracle01", 2, false, "Oracle"});
        table.AppendRecord({"delphi01", 3, true, "Delphi"});
        table.First();
        // The two flags stand for read-only and check box, as the first test shows. Names differ
        // in case from the field definitions, so the fixture relies on field lookup ignoring case.
        // The field "fieldname" gets no column and serves the tests as a record key.
        grid.setColumns({{"FieldName2", QStringLiteral("栏目名称"), 116, true, false},
                         {"OrderID", QStringLiteral("顺序号"), 62, false, false},
                         {"bshow", QStringLiteral("是否显示"), 85, false, true}});
        grid.setDataSource(&source);
        // Keeping the messages lets a test check the wording and also how often an error was
        // reported.
        grid.setErrorHandler([this](std::exception_ptr e) { errors.push_back(dbview::ErrorMessage(e)); });
    }

    QModelIndex cell(int row, int column) const { return grid.gridModel()->index(row, column); }
    // Qt creates item editors as children of the viewport. The result is null while no cell is
    // being edited, and a pointer must not be kept past the commit that closes its editor.
    QLineEdit* openEditor() { return grid.viewport()->findChild<QLineEdit*>(); }
    static void commit(QLineEdit* editor, Qt::Key key = Qt::Key_Return) {
        QTest::keyClick(editor, key);
        QCoreApplication::processEvents();  // the delegate commits on the next turn
    }
    // Finds the record by key, wherever it stands in the grid. The row change test checks the
    // current record right after a call, so the lookup must not move the cursor.
    int orderOf(const char* name) {
        return static_cast<int>(table.Lookup("fieldname", name, "orderid").AsInteger());
    }
    // Goes to the grid itself; keys meant for an open editor go through commit.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&grid, key, modifiers);
    }

    // Declaration order matters: members are destroyed in reverse, so the grid goes before the
    // source it points to, and the source before the table.
    dataset::TMemoryDataSet table;
    dataset::TDataSource source{&table};
    TDBGrid grid;
    std::vector<QString> errors;
};

TEST_F(FieldListGrid, ColumnsShowTitlesGreyedReadOnlyTextAndCheckBoxes) {
    const TDBGridModel& model = *grid.gridModel();
    ASSERT_EQ(model.columnCount(), 3);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("栏目名称"));
    EXPECT_EQ(model.data(cell(1, 0)).toString(), "Oracle");
    EXPECT_FALSE(model.flags(cell(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.data(cell(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model.flags(cell(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.data(cell(1, 1)).toString(), "2");
    EXPECT_EQ(model.data(cell(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(cell(1, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model.flags(cell(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(grid.columnWidth(1), 62);
}

// Last() on the dataset must take the grid to row 2, and choosing row 1 in the grid must take the
// dataset to oracle01.
TEST_F(FieldListGrid, CurrentRowFollowsTheRecordBothWays) {
    table.Last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.setCurrentIndex(cell(1, 1));
    EXPECT_EQ(table.FieldByName("fieldname")->AsString(), "oracle01");
}

// One edit in three stages: opening the editor already sets dsEdit, the commit puts 7 into the
// field, and going from row 0 to row 2 posts it. The last checks cover the effects of the post:
// the dataset must end on the target record, not the posted one, and the current column must stay
// 1.
TEST_F(FieldListGrid, EditingPutsTheRecordInEditStateAndARowChangePostsIt) {
    grid.setCurrentIndex(cell(0, 1));
    grid.edit(cell(0, 1));
    EXPECT_EQ(table.State(), dataset::dsEdit);
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("7");
    commit(editor);
    EXPECT_EQ(table.State(), dataset::dsEdit);  // written into the field, not posted
    EXPECT_EQ(table.FieldByName("orderid")->AsInteger(), 7);

    grid.setCurrentIndex(cell(2, 1));
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    EXPECT_EQ(orderOf("javascript01"), 7);
    EXPECT_EQ(grid.gridModel()->data(cell(0, 1)).toString(), "7");
    EXPECT_EQ(table.FieldByName("fieldname")->AsString(), "delphi01");
    EXPECT_EQ(grid.currentIndex().column(), 1);
    EXPECT_EQ(grid.columnWidth(1), 62);  // a re-read keeps the columns as they are
}

// The first Tab is sent to the editor and stays inside row 1. The second is sent to the grid on
// column 2, the last one, and wraps to row 2.
TEST_F(FieldListGrid, TabCommitsAndMovesToTheNextCell) {
    grid.setCurrentIndex(cell(1, 1));
    grid.edit(cell(1, 1));
    openEditor()->setText("9");
    commit(openEditor(), Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex(), cell(1, 2));
    EXPECT_EQ(table.FieldByName("orderid")->AsInteger(), 9);
    key(Qt::Key_Tab);  // from the last cell to the next row, which posts
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    EXPECT_EQ(orderOf("oracle01"), 9);
}

// oracle01 starts with bshow false, so a single toggle gives true. The record is left in dsEdit:
// toggling writes the field but does not post.
TEST_F(FieldListGrid, SpaceTogglesTheCheckBox) {
    grid.setCurrentIndex(cell(1, 2));
    key(Qt::Key_Space);
    EXPECT_EQ(table.State(), dataset::dsEdit);
    EXPECT_TRUE(table.FieldByName("bshow")->AsBoolean());
    EXPECT_EQ(grid.gridModel()->data(cell(1, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
}

// The text cannot be converted for the ftSmallint field, so the field keeps its 1. The message
// carries the dataset's field name, not the column's spelling "OrderID".
TEST_F(FieldListGrid, ABadValueIsReportedAndNotWritten) {
    grid.setCurrentIndex(cell(0, 1));
    grid.edit(cell(0, 1));
    openEditor()->setText("many");
    commit(openEditor());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "'many' is not a valid integer value for field 'orderid'");
    EXPECT_EQ(table.FieldByName("orderid")->AsInteger(), 1);
}

// An exception from BeforePost vetoes the post, so the move to row 2 must be undone and the record
// stay in dsEdit. ElementsAre with one entry also demands that going back to row 0 does not report
// the error again. Escape then takes the cell from 5 back to 1.
TEST_F(FieldListGrid, APostThatFailsKeepsTheRowAndTheEdit) {
    table.BeforePost = [](dataset::TDataSet&) { dataset::DatabaseError("Table is read only"); };
    grid.setCurrentIndex(cell(0, 1));
    grid.edit(cell(0, 1));
    openEditor()->setText("5");
    commit(openEditor());
    grid.setCurrentIndex(cell(2, 1));
    EXPECT_THAT(errors, ElementsAre("Table is read only"));
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(table.State(), dataset::dsEdit);
    key(Qt::Key_Escape);  // cancels the record's changes
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    EXPECT_EQ(grid.gridModel()->data(cell(0, 1)).toString(), "1");
}

// The editor is not committed here: 4 exists only in the line edit when CheckBrowseMode runs. The
// test passes only if the pending text is fetched into the field before the record is posted.
TEST_F(FieldListGrid, AProgramPostTakesTheTextOfTheOpenEditor) {
    grid.setCurrentIndex(cell(2, 1));
    grid.edit(cell(2, 1));
    openEditor()->setText("4");
    table.CheckBrowseMode();  // what the form's close button does
    EXPECT_EQ(orderOf("delphi01"), 4);
}

// Tries both keys that add a record, hence two equal errors. As the exception comes before the
// insert, neither the model nor the table may gain a row.
TEST_F(FieldListGrid, AnInsertTheTableRefusesShowsTheErrorAndAddsNoRow) {
    table.BeforeInsert = [](dataset::TDataSet&) { dataset::DatabaseError(kNoNewColumn); };
    grid.setCurrentIndex(cell(2, 1));
    key(Qt::Key_Insert);
    key(Qt::Key_Down);  // on the last row: append
    EXPECT_THAT(errors, ElementsAre(QString::fromUtf8(kNoNewColumn), QString::fromUtf8(kNoNewColumn)));
    EXPECT_EQ(grid.gridModel()->rowCount(), 3);
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.State(), dataset::dsBrowse);
}

// The model counts the new row while the dataset is in dsInsert, so 3 records show as 4 rows. A
// second Down must not stack another new row, and Up drops the untouched one instead of posting an
// empty record.
TEST_F(FieldListGrid, DownOnTheLastRowAppendsAndAnUntouchedNewRowGoesAway) {
    grid.setCurrentIndex(cell(2, 1));
    key(Qt::Key_Down);
    EXPECT_EQ(table.State(), dataset::dsInsert);
    EXPECT_EQ(grid.gridModel()->rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    key(Qt::Key_Down);  // stays on the untouched new row
    EXPECT_EQ(grid.gridModel()->rowCount(), 4);
    key(Qt::Key_Up);
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    EXPECT_EQ(grid.gridModel()->rowCount(), 3);
    EXPECT_EQ(table.RecordCount(), 3);
}

// Insert on oracle01 at row 1 puts the new row at index 1 and pushes oracle01 down. Since a value
// was entered, leaving for row 0 posts the row rather than dropping it; pendingRow goes back to -1
// and the record stays at index 1.
TEST_F(FieldListGrid, AnInsertedRowIsPostedWhenLeft) {
    grid.setCurrentIndex(cell(1, 1));
    key(Qt::Key_Insert);
    ASSERT_EQ(grid.gridModel()->pendingRow(), 1);  // before the current record
    grid.edit(cell(1, 1));
    openEditor()->setText("8");
    commit(openEditor());
    grid.setCurrentIndex(cell(0, 1));
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(grid.gridModel()->pendingRow(), -1);
    EXPECT_EQ(grid.gridModel()->data(cell(1, 1)).toString(), "8");
    grid.setCurrentIndex(cell(1, 1));
    EXPECT_EQ(table.FieldByName("orderid")->AsInteger(), 8);
}

TEST_F(FieldListGrid, CtrlDeleteAsksFirst) {
    bool answer = false;
    int asked = 0;
    // Captures by reference, so the same handler refuses the first time and agrees once answer is
    // changed below.
    grid.OnConfirmDelete = [&] {
        ++asked;
        return answer;
    };
    grid.setCurrentIndex(cell(1, 1));
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.RecordCount(), 3);
    answer = true;
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(grid.gridModel()->rowCount(), 2);
    // With oracle01 gone, Delphi moves up from row 2 to row 1.
    EXPECT_EQ(grid.gridModel()->data(cell(1, 0)).toString(), "Delphi");
}

// OnConfirmDelete is left unset, so the question has to go through the installed prompts. The
// answer is given beforehand because deleteCurrentRecord asks and deletes within one call.
TEST_F(FieldListGrid, TheDeleteQuestionGoesToThePromptsWithoutAnAnswerer) {
    ui::ScriptedPrompts prompts;
    ui::ScopedPrompts scoped(prompts);
    prompts.answerYes();
    EXPECT_TRUE(grid.deleteCurrentRecord());
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::Confirm);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8(TDBGrid::kDeleteQuestion));
    EXPECT_EQ(table.RecordCount(), 2);
}

// Whether a cell is editable depends on the dataset's state as well as on the column: the same
// cell turns editable once the program calls Edit().
TEST_F(FieldListGrid, WithoutAutomaticEditCellsStayClosedUntilTheRecordIsEdited) {
    source.SetAutoEdit(false);
    grid.setCurrentIndex(cell(0, 1));
    EXPECT_FALSE(grid.gridModel()->flags(cell(0, 1)) & Qt::ItemIsEditable);
    grid.edit(cell(0, 1));
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    table.Edit();
    EXPECT_TRUE(grid.gridModel()->flags(cell(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(FieldListGrid, ReadOnlyGridSelectsRowsAndCopiesThem) {
    grid.setReadOnly(true);
    EXPECT_FALSE(grid.gridModel()->flags(cell(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.gridModel()->flags(cell(0, 2)) & Qt::ItemIsUserCheckable);
    grid.selectionModel()->select(cell(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(cell(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_THAT(grid.selectedRows(), ElementsAre(0, 2));
    // The boolean column, a check box on screen, is copied as the words True and False.
    EXPECT_EQ(grid.rowsText(grid.selectedRows()),
              QStringLiteral("栏目名称\t顺序号\t是否显示\r\nJavaScript\t1\tTrue\r\nDelphi\t3\tTrue\r\n"));
    // The rows come from the argument, not from the selection, which still holds rows 0 and 2.
    grid.copyToClipboard({1});
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->text().endsWith("Oracle\t2\tFalse\r\n"));
    EXPECT_TRUE(data->hasFormat("text/csv"));
    EXPECT_TRUE(data->data("text/rtf").startsWith("{\\rtf1"));
}

// oracle01 has bshow false and drops out, so Delphi moves from row 2 to row 1 until the filter is
// switched off.
TEST_F(FieldListGrid, SwitchingAFilterShowsTheRowsThatPass) {
    table.SetOnFilterRecord(
        [](dataset::TDataSet& ds, bool& accept) { accept = ds.FieldByName("bshow")->AsBoolean(); });
    table.SetFiltered(true);
    ASSERT_EQ(grid.gridModel()->rowCount(), 2);
    EXPECT_EQ(grid.gridModel()->data(cell(1, 0)).toString(), "Delphi");
    table.SetFiltered(false);
    EXPECT_EQ(grid.gridModel()->rowCount(), 3);
}

TEST_F(FieldListGrid, DoubleClickOnATitleEdgeFitsTheColumnToItsContent) {
    // Narrowed to 5 pixels first, so that fitting to the content must widen it. The header signal
    // is then emitted directly in place of a mouse double click.
    grid.setColumnWidth(0, 5);
    emit grid.horizontalHeader()->sectionHandleDoubleClicked(0);
    EXPECT_GT(grid.columnWidth(0), 5);
}

// Closing empties the grid, yet the memory table keeps its three records. The appended one makes
// four and is current, at zero-based row 3.
TEST_F(FieldListGrid, ReopeningTheTableReadsTheRowsAgain) {
    table.Close();
    EXPECT_EQ(grid.gridModel()->rowCount(), 0);
    table.Open();
    table.AppendRecord({"html01", 4, true, "HTML"});
    EXPECT_EQ(grid.gridModel()->rowCount(), 4);
    EXPECT_EQ(grid.currentRecordRow(), 3);
}

}  // namespace
}  // namespace dbgrid
