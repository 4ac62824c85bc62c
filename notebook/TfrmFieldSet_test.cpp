/*
 * Checks when closing the column form compacts and restarts, and that the table refuses new rows.
 * The form is never shown, so the tests open the table themselves and call CloseClicked directly.
 * The callbacks count their calls, apart from one that runs the real compaction.
 */
#include "notebook/TfrmFieldSet.h"

#include "app/MainWindowTestFixture.h"
#include "platform/dbgrid/DBGrid.h"

namespace {

class FieldSetTest : public MainWindowTest {};

}  // namespace

TEST_F(FieldSetTest, NewRowsAreRefusedWithTheMessage) {
    openSample();
    int compactions = 0, restarts = 0;
    TfrmFieldSet form(
        *dm_, [&] { ++compactions; }, [&] { ++restarts; });
    dm_->ttFieldList.Open();
    const int rows = dm_->ttFieldList.RecordCount();
    try {
        form.grid()->appendRecord();
        // Reaching this line means no exception came, which the catch block alone would not
        // report.
        ADD_FAILURE() << "insert was not refused";
    } catch (const dataset::EDatabaseError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("抱歉，无法直接新增栏目，请与作者联系！"));
    }
    EXPECT_EQ(dm_->ttFieldList.RecordCount(), rows);
    // The refused row leaves nothing pending, so the form just closes the table.
    form.CloseClicked();
    EXPECT_EQ(compactions, 0);
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(dm_->ttFieldList.Active());
}

TEST_F(FieldSetTest, ClosingWithAnUnpostedChangeCompactsWarnsAndRestarts) {
    TfrmMain& w = openSample();
    int restarts = 0;
    TfrmFieldSet form(
        *dm_, [&] { w.maintenance().Compact(false); }, [&] { ++restarts; });
    tome::TTomeTable& list = dm_->ttFieldList;
    list.Open();
    ASSERT_TRUE(list.Locate("fieldname", "javascript_c", 0));
    list.Edit();
    // The edit is not posted, so CloseClicked finds a modified record in edit state.
    list.FieldByName("bshow")->SetAsBoolean(false);
    prompts.acknowledge();
    form.CloseClicked();
    EXPECT_EQ(prompts.last().text, QStringLiteral("栏目已变动，程序必须重启，请原谅！"));
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(memo().contains(folder_ + "n.mdb" + QStringLiteral("压缩和修复成功。")))
        << memo().toStdString();
    // The notebook goes on working on the compacted file; the next open lacks the column.
    EXPECT_TRUE(dm_->ttTree.Active());
    // The form's own restart callback just counts, so the fixture starts the program again here to
    // have the columns rebuilt.
    restart();
    EXPECT_EQ(window_->rg1->count(), 9);
    // A negative index means the column is not in the group.
    EXPECT_LT(indexOfColumn("javascript"), 0);
}

TEST_F(FieldSetTest, AChangePostedByMovingRowsClosesWithoutRestart) {
    openSample();
    int compactions = 0, restarts = 0;
    TfrmFieldSet form(
        *dm_, [&] { ++compactions; }, [&] { ++restarts; });
    tome::TTomeTable& list = dm_->ttFieldList;
    list.Open();
    list.First();
    list.Edit();
    list.FieldByName("orderid")->SetAsInteger(99);
    // Posting ends the edit state, so CloseClicked sees no pending change.
    list.Next();  // posts
    form.CloseClicked();
    EXPECT_EQ(compactions, 0);
    EXPECT_EQ(restarts, 0);
    restart();
    // Order number 99 puts the column last, at index 9, which shows that the change was stored
    // although the form did not restart.
    EXPECT_EQ(window_->rg1->itemText(9), QStringLiteral("javascript"));
}
