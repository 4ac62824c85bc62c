/*
 * Runs the tree view against a small node table and checks that records, nodes and selection still
 * agree after each operation. Most tests start from six sample rows with record 1 current, then
 * act through the tree's commands, through simulated keys, clicks and drops, or directly on the
 * table. Write failures are provoked by setting failPost or writesLeft before a command. A
 * separate fixture binds the tree to a table with a plain integer key, and the drop fixture shows
 * the widget so that nodes have real positions.
 */
#include "platform/dbtree/DBTreeView.h"

#include <gmock/gmock.h>

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolTip>

#include "platform/dbtree/NodeTableFixture.h"
#include "platform/ui/ScriptedPrompts.h"

namespace dbtree::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 1 b          5 a (child of 1)   6 c (child of 5)
// 2 A          3 z (child of 2)
// 4 orphan (parent 99)
std::vector<NodeRow> sample() {
    // Each row is key, parent key, title and an optional document text. Row 4 names a parent that
    // is not in the table, and the text of row 5 lets the copy test see that other fields are
    // carried over.
    return {{1, 0, "b"},       {2, 0, "A"},         {3, 2, "z", "doc3"},
            {4, 99, "orphan"}, {5, 1, "a", "doc5"}, {6, 5, "c"}};
}

// The table is filled before the tree is bound to it, so the first build already sees all six
// rows. Tests can rely on keys 1 to 6 being taken and on 7 being the next one.
class TreeTest : public NodeTable {
  protected:
    void SetUp() override {
        NodeTable::SetUp();
        fill(sample());
        bind();
    }
    // This sets the current index directly and sends no mouse event, so it does not exercise click
    // reporting.
    void clickNode(int64_t key) { tree.setCurrentIndex(tree.indexOfKey(key)); }
    // A closed editor lingers hidden until it is deleted on a later turn of the event loop.
    QLineEdit* openEditor() {
        for (QLineEdit* editor : tree.viewport()->findChildren<QLineEdit*>())
            if (!editor->isHidden())
                return editor;
        return nullptr;
    }
    // Enter in the editor; the delegate commits on the next turn of the event loop.
    static void pressEnter(QLineEdit* editor) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(TreeTest, BuildsSortedSiblingsAndKeepsOrphansAtTopLevel) {
    EXPECT_EQ(tree.nodeCount(), 6);
    EXPECT_THAT(children(0), ElementsAre(2, 1, 4));  // "A" "b" "orphan", case ignored
    EXPECT_THAT(children(1), ElementsAre(5));
    EXPECT_THAT(children(5), ElementsAre(6));
    // The record still holds 99 as its parent; the tree reports the place where it shows the node.
    EXPECT_EQ(tree.parentKeyOf(4), 0);
    EXPECT_EQ(tree.nodeText(3), "z");
    EXPECT_EQ(tree.selectedKey(), 1);  // the current record
}

TEST_F(TreeTest, SelectingANodeMovesTheRecordAndRunsTheHooksInOrder) {
    std::vector<std::string> calls;
    // Each hook notes the record that is current while it runs, which proves both the order of the
    // calls and the moment the record moves between them.
    tree.OnBeforeSelectionChange = [&] { calls.push_back("before " + std::to_string(currentId())); };
    tree.OnAfterSelectionChange = [&] { calls.push_back("after " + std::to_string(currentId())); };
    clickNode(3);
    EXPECT_EQ(currentId(), 3);
    EXPECT_THAT(calls, ElementsAre("before 1", "after 3"));
}

TEST_F(TreeTest, TheDownKeyLeavesTheOldRecordToTheBeforeHook) {
    clickNode(2);  // "A", then its child "z" below it once expanded
    tree.expandAll();
    std::vector<int> seen;
    tree.OnBeforeSelectionChange = [&] { seen.push_back(currentId()); };
    tree.OnAfterSelectionChange = [&] { seen.push_back(currentId()); };
    // The keyboard reaches the selection by another path than setCurrentIndex, and the before hook
    // must still find the old record 2 there.
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_THAT(seen, ElementsAre(2, 3));
}

TEST_F(TreeTest, MovingTheRecordSelectsTheNodeWithoutHooks) {
    int hooks = 0;
    // Both hooks share one counter, so a single call to either would show up in the final check.
    tree.OnBeforeSelectionChange = tree.OnAfterSelectionChange = [&] { ++hooks; };
    table.Locate("pr_id", 6, 0);
    EXPECT_EQ(tree.selectedKey(), 6);
    EXPECT_TRUE(tree.isExpanded(tree.indexOfKey(5)));  // the node is brought into view
    table.Next();
    // Compared with the table's own position rather than a fixed key, so the check does not depend
    // on the record order.
    EXPECT_EQ(tree.selectedKey(), currentId());
    EXPECT_EQ(hooks, 0);
}

TEST_F(TreeTest, BeforeHookThatRaisesKeepsSelectionAndRecord) {
    std::vector<QString> errors;
    tree.setErrorHandler([&](std::exception_ptr e) { errors.push_back(dbview::ErrorMessage(e)); });
    // Abort stops the change without reporting anything, so the error list must stay empty
    // although the hook raised.
    tree.OnBeforeSelectionChange = [] { dataset::Abort(); };
    clickNode(3);
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(tree.selectedKey(), 1);
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.selectedKey(), 1);
    // Qt keeps the highlighted rows apart from the current index, so a refused move has to be
    // checked in both.
    EXPECT_EQ(tree.selectionModel()->selectedRows(), QModelIndexList{tree.indexOfKey(1)});
    EXPECT_THAT(errors, IsEmpty());  // the silent abort
    // An ordinary database error refuses the move in the same way, but its message does reach the
    // handler.
    tree.OnBeforeSelectionChange = [] { dataset::DatabaseError("cannot save"); };
    clickNode(3);
    EXPECT_EQ(tree.selectedKey(), 1);
    EXPECT_THAT(errors, ElementsAre("cannot save"));
}

TEST_F(TreeTest, InsertedNodesGetTheParentAnEmptyTitleAndTheDatasetsKey) {
    clickNode(5);
    const int64_t sibling = tree.insertSibling();
    // The highest sample key is 6, so the new record gets 7, and it goes under 1 because that is
    // the parent of the selected node 5.
    EXPECT_EQ(sibling, 7);
    EXPECT_EQ(parentOf(7), 1);
    EXPECT_EQ(nameOf(7), "");
    EXPECT_EQ(table.State(), dataset::dsBrowse);  // posted
    EXPECT_EQ(tree.selectedKey(), 7);
    EXPECT_EQ(currentId(), 7);

    // The insert left 7 selected, so the child goes below it without another click.
    std::optional<int64_t> child = tree.insertChild();
    ASSERT_EQ(child, 8);
    EXPECT_EQ(parentOf(8), 7);
    EXPECT_THAT(children(7), ElementsAre(8));
}

TEST_F(TreeTest, InsertChildWithoutSelectionDoesNothing) {
    // Clearing the current index leaves no selected key, and insertChild then returns before it
    // touches the table.
    tree.setCurrentIndex(QModelIndex());
    EXPECT_EQ(tree.insertChild(), std::nullopt);
    EXPECT_EQ(table.RecordCount(), 6);
}

TEST_F(TreeTest, TitleEditPutsRecordInEditAndIsPostedByTheNextMove) {
    clickNode(2);
    ASSERT_TRUE(tree.editCurrentNode());
    EXPECT_EQ(table.State(), dataset::dsEdit);
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("zz top");
    pressEnter(editor);
    EXPECT_EQ(table.State(), dataset::dsEdit);  // written, not yet posted
    EXPECT_EQ(table.FieldByName("pr_name")->AsString(), "zz top");
    // The titles are now "b", "orphan" and "zz top", which gives 1, 4, 2. The node is re-sorted as
    // soon as the title is written, before the post.
    EXPECT_THAT(children(0), ElementsAre(1, 4, 2));  // sorted again

    // Leaving the record is what posts the title.
    clickNode(1);
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    EXPECT_EQ(nameOf(2), "zz top");
}

TEST_F(TreeTest, ACommandWritesAndClosesAnOpenTitleEditorFirst) {
    clickNode(2);
    ASSERT_TRUE(tree.editCurrentNode());
    // The text exists only in the editor at this point. The command has to write it to record 2
    // before the new record is appended.
    openEditor()->setText("typed, no Enter");
    const std::optional<int64_t> child = tree.insertChild();
    ASSERT_TRUE(child);
    EXPECT_EQ(nameOf(2), "typed, no Enter");
    // The tree must show the text as well as the record, since the two are updated in separate
    // steps.
    EXPECT_EQ(tree.nodeText(2), "typed, no Enter");
    // The new node's title can be edited at once.
    ASSERT_TRUE(tree.editCurrentNode());
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("child");
    pressEnter(editor);
    clickNode(1);
    EXPECT_EQ(nameOf(static_cast<int>(*child)), "child");
}

TEST_F(TreeTest, TitleEditorIsLimitedToTheFieldBytesInCodePage936) {
    clickNode(2);
    ASSERT_TRUE(tree.editCurrentNode());
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    editor->insert(QString(60, QChar(0x4E2D)));  // 60 x "中", two bytes each
    // Sixty characters would take 120 bytes. The field holds 100, so 50 characters remain.
    EXPECT_EQ(editor->text(), QString(50, QChar(0x4E2D)));
    pressEnter(editor);
    // The size is counted in encoded bytes, not characters, and is read from the record while the
    // edit is still open.
    EXPECT_EQ(table.FieldByName("pr_name")->AsString().size(), 100u);
}

TEST_F(TreeTest, EscapeInTheTitleEditorLeavesTheRecordBrowsing) {
    clickNode(3);
    ASSERT_TRUE(tree.editCurrentNode());
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // This changes the editor but not the record, so the edit is still unmodified when Escape
    // closes the editor and it can be cancelled.
    editor->setText("never mind");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    EXPECT_EQ(nameOf(3), "z");
    EXPECT_EQ(tree.nodeText(3), "z");
}

TEST_F(TreeTest, APostByTheProgramTakesTheOpenEditorsText) {
    clickNode(3);
    ASSERT_TRUE(tree.editCurrentNode());
    openEditor()->setText("typed");
    // The program posts here without going through the tree, so the tree has to hand over the
    // editor's text before the record is stored.
    table.Post();
    EXPECT_EQ(nameOf(3), "typed");
    EXPECT_EQ(tree.nodeText(3), "typed");
}

TEST_F(TreeTest, DeletingANodeDeletesEverythingBelowIt) {
    EXPECT_TRUE(tree.deleteNode(1));
    // Node 1 takes 5 and 6 with it, which leaves 2, 3 and 4.
    EXPECT_EQ(table.RecordCount(), 3);
    for (int gone : {1, 5, 6})
        EXPECT_FALSE(table.Locate("pr_id", gone, 0)) << gone;
    EXPECT_EQ(tree.nodeCount(), 3);
    // Which record becomes current after the delete is left open; the tree only has to agree with
    // the table.
    EXPECT_EQ(tree.selectedKey(), currentId());
}

TEST_F(TreeTest, MovingWritesTheParentFieldAndRefusesOwnSubtree) {
    EXPECT_TRUE(tree.moveNode(5, 2));
    EXPECT_EQ(parentOf(5), 2);
    // Siblings sort by title, so "a" comes before "z" and the moved node lands first.
    EXPECT_THAT(children(2), ElementsAre(5, 3));
    EXPECT_THAT(children(5), ElementsAre(6));  // the subtree moves along
    EXPECT_TRUE(tree.moveNode(5, 0));
    EXPECT_EQ(parentOf(5), 0);
    EXPECT_EQ(tree.parentKeyOf(5), 0);

    // Node 6 is a child of 5, so this move would cut the branch off from the root.
    EXPECT_FALSE(tree.moveNode(5, 6));  // below itself
    EXPECT_FALSE(tree.moveNode(5, 5));
    EXPECT_FALSE(tree.moveNode(5, 42));  // no such node
    // The three refused moves must leave the record as the last successful one wrote it.
    EXPECT_EQ(parentOf(5), 0);
}

TEST_F(TreeTest, CopyDuplicatesEveryFieldWithNewKeysAndRemappedParents) {
    std::optional<int64_t> copy = tree.copySubtree(1, 2);
    ASSERT_EQ(copy, 7);
    EXPECT_EQ(table.RecordCount(), 9);
    // 1 -> 7 under 2, 5 -> 8 under 7, 6 -> 9 under 8
    EXPECT_EQ(parentOf(7), 2);
    EXPECT_EQ(parentOf(8), 7);
    EXPECT_EQ(parentOf(9), 8);
    EXPECT_EQ(nameOf(8), "a");
    // FieldByName reads the current record, so the table has to stand on the copy first.
    ASSERT_TRUE(table.Locate("pr_id", 8, 0));
    EXPECT_EQ(table.FieldByName("body")->AsString(), "doc5");
    EXPECT_EQ(parentOf(5), 1);                    // the originals stay
    EXPECT_THAT(children(2), ElementsAre(7, 3));  // "b" before "z"
    EXPECT_THAT(children(7), ElementsAre(8));
}

TEST_F(TreeTest, CopyIntoItsOwnSubtreeCopiesTheOriginalNodesOnce) {
    // The target 6 is itself one of the nodes being copied. Three new records bring the count to
    // nine; a walk that also took in the copies would produce more.
    ASSERT_EQ(tree.copySubtree(1, 6), 7);
    EXPECT_EQ(table.RecordCount(), 9);
    EXPECT_THAT(children(6), ElementsAre(7));
}

TEST_F(TreeTest, AFailedWriteRaisesCancelsAndShowsTheRecordsAsTheyAre) {
    // From here on a post raises this message, and it stays set for both commands below.
    failPost = "Disk is read-only";
    EXPECT_THROW(tree.moveNode(5, 2), dataset::EDatabaseError);
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    // The parent is checked in the tree, which must not show a move that was never stored.
    EXPECT_EQ(tree.parentKeyOf(5), 1);
    EXPECT_THROW(tree.insertSibling(), dataset::EDatabaseError);
    // The record begun by the failed insert must be cancelled, not left half-made in the table.
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(tree.nodeCount(), 6);
}

// A command that fails part-way raises the dataset's error and leaves the dataset and
// the selection on the record they were on; what it wrote before the failure is shown.
struct FailingCommand {
    const char* name;
    int writesLeft;  // posts and deletes that succeed before the failure
    std::function<void(TDBTreeView&)> run;
};

// GoogleTest finds this by argument lookup and prints the scenario's name in a failure message
// instead of its raw bytes.
void PrintTo(const FailingCommand& command, std::ostream* os) {
    *os << command.name;
}

// Joins the sample fixture with the parameter interface, so each scenario starts from a fresh
// table and reads its own values through GetParam.
class FailedCommandTest : public TreeTest, public ::testing::WithParamInterface<FailingCommand> {};

TEST_P(FailedCommandTest, RaisesAndStaysOnTheRecordItWasOn) {
    // The later checks mean something only if the command really starts from record 1.
    ASSERT_EQ(currentId(), 1);
    // Set after SetUp has filled the table, so the count applies to the command alone.
    writesLeft = GetParam().writesLeft;
    try {
        GetParam().run(tree);
        // This records the failure without leaving the test, so the state checks below still run.
        ADD_FAILURE() << "no error raised";
    } catch (const dataset::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Disk is full");
    }
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(tree.selectedKey(), 1);
    // Writes that succeeded before the failure are kept and must be visible: the delete leaves
    // five records, the copy seven and the move six.
    EXPECT_EQ(tree.nodeCount(), table.RecordCount());
}

// The last argument builds the test names from the scenario names, which GoogleTest requires to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Commands, FailedCommandTest,
    ::testing::Values(
        // 6 is deleted, 5 fails, 1 is still there
        FailingCommand{"DeleteFailingBelowTheNode", 1, [](TDBTreeView& t) { t.deleteNode(1); }},
        // 1 is copied, the copy of 5 fails
        FailingCommand{"CopyFailingPartWay", 1, [](TDBTreeView& t) { t.copySubtree(1, 2); }},
        FailingCommand{"MoveOfAnotherNode", 0, [](TDBTreeView& t) { t.moveNode(5, 2); }}),
    [](const ::testing::TestParamInfo<FailingCommand>& info) { return std::string(info.param.name); });

TEST_F(TreeTest, ChangesMadeElsewhereAppearWhenPosted) {
    // The record is written straight to the table, so the tree can learn of it only from the
    // dataset's notifications.
    table.AppendRecord({10, 2, "from import"});
    EXPECT_EQ(tree.parentKeyOf(10), 2);
    ASSERT_TRUE(table.Locate("pr_id", 3, 0));
    table.Edit();
    table.FieldByName("pr_parent")->SetAsInteger(0);
    table.Post();
    EXPECT_EQ(tree.parentKeyOf(3), 0);

    // While controls are disabled the tree keeps its old nodes, even though the table is emptied
    // and refilled underneath it.
    table.DisableControls();
    while (!table.IsEmpty())
        table.Delete();
    table.AppendRecord({1, 0, "fresh"});
    // Still the six sample nodes and the imported 10.
    EXPECT_EQ(tree.nodeCount(), 7);  // not following while disabled
    table.EnableControls();
    // Enabling the controls makes the tree catch up in one go and show the single record left.
    EXPECT_EQ(tree.nodeCount(), 1);
}

TEST_F(TreeTest, APostOfOneRecordRenamesAndResortsItsNodeOnly) {
    // An expanded node serves as a marker here: it would collapse if the rename disturbed the rest
    // of the tree.
    tree.expand(tree.indexOfKey(1));
    ASSERT_TRUE(table.Locate("pr_id", 2, 0));
    table.Edit();
    table.FieldByName("pr_name")->SetAsString("c");
    table.Post();
    EXPECT_EQ(tree.nodeText(2), "c");
    EXPECT_THAT(children(0), ElementsAre(1, 2, 4));  // "b" "c" "orphan"
    EXPECT_EQ(tree.selectedKey(), 2);
    EXPECT_TRUE(tree.isExpanded(tree.indexOfKey(1)));

    // An edit that ends while the views are off, with records added meanwhile.
    table.Edit();
    table.DisableControls();
    table.FieldByName("pr_name")->SetAsString("d");
    table.Post();
    table.AppendRecord({10, 2, "under d"});
    table.EnableControls();
    EXPECT_EQ(tree.nodeText(2), "d");
    EXPECT_EQ(tree.parentKeyOf(10), 2);
}

TEST_F(TreeTest, ExpansionSurvivesARebuild) {
    tree.expand(tree.indexOfKey(1));
    // The added record changes the node set, and the open state of node 1 has to carry over by
    // key.
    table.AppendRecord({10, 0, "new"});
    EXPECT_TRUE(tree.isExpanded(tree.indexOfKey(1)));
}

TEST_F(TreeTest, DeleteKeyDoesNothing) {
    clickNode(3);
    // The key press goes to the tree itself with no editor open, and node 3 must survive it.
    QTest::keyClick(&tree, Qt::Key_Delete);
    EXPECT_EQ(table.RecordCount(), 6);
}

TEST_F(TreeTest, ClosingTheDatasetEmptiesTheTree) {
    table.Close();
    EXPECT_EQ(tree.nodeCount(), 0);
    // Opening again has to fill the tree without a new binding.
    table.Open();
    EXPECT_EQ(tree.nodeCount(), 6);
}

// A key field the dataset does not count: the tree numbers new records itself.
class IntegerKeyTree : public ::testing::Test, private WithApplication {
  protected:
    void SetUp() override {
        // A plain integer field does not number itself, so the keys must come from the tree's own
        // count.
        table.FieldDefs().Add("id", dataset::ftInteger);
        table.FieldDefs().Add("up", dataset::ftInteger);
        table.FieldDefs().Add("title", dataset::ftString, 20);
        table.Open();
        table.AppendRecord({4, 0, "\xD6\xD0\xCE\xC4"});  // "中文" in code page 936
        table.AppendRecord({9, 4, "child"});
        // These names differ in case from the field definitions, so the fields must be found
        // regardless of case.
        tree.setKeyField("ID");
        tree.setParentField("UP");
        tree.setListField("Title");
        // The source is attached last, when all three field names are in place.
        tree.setDataSource(&source);
    }
    // Members are destroyed in reverse order, so the tree goes before the source and the source
    // before the table it refers to.
    dataset::TMemoryDataSet table;
    dataset::TDataSource source{&table};
    TDBTreeView tree;
};

TEST_F(IntegerKeyTree, NewAndCopiedRecordsGetTheNextFreeKeys) {
    EXPECT_EQ(tree.nodeText(4), QStringLiteral("中文"));
    EXPECT_EQ(tree.insertNode(4), 10);
    // Node 4 now has two children, the new 10 and the old 9, so the copy takes keys 11 to 13.
    EXPECT_EQ(tree.copySubtree(4, 0), 11);
    EXPECT_EQ(table.RecordCount(), 6);
    // The empty title sorts before "child", so the copy of 10 gets 12 and the copy of 9 gets 13.
    EXPECT_THAT(tree.childKeys(11), ElementsAre(12, 13));  // copies of the new "" and of "child"
    EXPECT_EQ(tree.nodeText(13), "child");
}

// Drops and clicks are aimed at screen positions, so the tree needs a size, must be shown and has
// every branch expanded; otherwise visualRect would be empty for hidden nodes.
class TreeDropTest : public TreeTest {
  protected:
    void SetUp() override {
        TreeTest::SetUp();
        tree.resize(300, 400);
        tree.show();
        tree.expandAll();
    }
    void drop(int64_t key, std::optional<int64_t> onto, Qt::KeyboardModifiers modifiers) {
        // The events hold only a pointer to this data, so it has to outlive all three of them.
        std::unique_ptr<QMimeData> data(tree.treeModel()->mimeData({tree.indexOfKey(key)}));
        // The tree is 400 high and the few rows end well above 390, so this point hits no node.
        QPoint pos = onto ? tree.visualRect(tree.indexOfKey(*onto)).center() : QPoint(150, 390);
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        // Qt delivers a drop only to a widget the drag has entered.
        QDragEnterEvent enter(pos, actions, data.get(), Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(pos, actions, data.get(), Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(tree.viewport(), &move);
        QDropEvent event(pos, actions, data.get(), Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(tree.viewport(), &event);
    }
};

TEST_F(TreeDropTest, DropMovesCtrlDropCopiesEmptySpaceIsTopLevel) {
    drop(3, 1, Qt::NoModifier);
    EXPECT_EQ(parentOf(3), 1);
    drop(3, std::nullopt, Qt::NoModifier);
    EXPECT_EQ(parentOf(3), 0);
    drop(5, 2, Qt::ControlModifier);
    // The copy of 5 brings its child 6 along, which makes two new records.
    EXPECT_EQ(table.RecordCount(), 8);
    EXPECT_EQ(parentOf(5), 1);
    // Node 3 has moved away by now, so the copy of 5 is the only child of 2.
    EXPECT_EQ(tree.childKeys(2).size(), 1u);
}

TEST_F(TreeDropTest, ACtrlDropLeavesTheUserOnTheDraggedNode) {
    clickNode(5);
    int selectionChanges = 0;
    // The copy visits other records while it writes, yet the user's selection does not change, so
    // neither hook may run.
    tree.OnBeforeSelectionChange = tree.OnAfterSelectionChange = [&] { ++selectionChanges; };
    drop(5, 2, Qt::ControlModifier);
    ASSERT_EQ(table.RecordCount(), 8);
    EXPECT_EQ(currentId(), 5);
    EXPECT_EQ(tree.selectedKey(), 5);
    EXPECT_EQ(selectionChanges, 0);
}

TEST_F(TreeDropTest, EveryLeftClickIsReportedWithWhetherItMovedTheSelection) {
    std::vector<std::string> calls;
    tree.OnNodeClick = [&](bool moved) { calls.push_back(moved ? "click moved" : "click"); };
    tree.OnAfterSelectionChange = [&] { calls.push_back("changed"); };
    bool refuse = false;
    tree.OnBeforeSelectionChange = [&] {
        // Raising from the before hook refuses the change, and the flag lets one test cover both
        // outcomes.
        if (refuse)
            dataset::Abort();
    };
    const QRect rowB = tree.visualRect(tree.indexOfKey(1));
    const QPoint onB = rowB.center();
    // The branch arrow is drawn in the indentation left of the row's rectangle, so half an
    // indentation back hits its middle.
    const QPoint arrowOfB(rowB.left() - tree.indentation() / 2, onB.y());
    const QPoint onA = tree.visualRect(tree.indexOfKey(2)).center();
    const QPoint emptySpace(150, 390);
    auto click = [&](Qt::MouseButton button, QPoint pos) {
        QTest::mouseClick(tree.viewport(), button, {}, pos);
    };

    click(Qt::LeftButton, onB);  // node 1 is selected already
    click(Qt::LeftButton, onA);
    click(Qt::LeftButton, onA);
    click(Qt::LeftButton, emptySpace);
    EXPECT_EQ(tree.selectedKey(), 2);
    click(Qt::LeftButton, arrowOfB);
    // Clicking the arrow folds node 1 but leaves the selection on 2, so it is reported as a click
    // that moved nothing.
    EXPECT_FALSE(tree.isExpanded(tree.indexOfKey(1)));
    EXPECT_EQ(tree.selectedKey(), 2);
    // Other buttons report nothing, whether over a node or over empty space.
    click(Qt::RightButton, onA);
    click(Qt::MiddleButton, emptySpace);
    refuse = true;  // the dataset stays on node 2: nothing to report
    click(Qt::LeftButton, onB);
    refuse = false;
    EXPECT_EQ(tree.selectedKey(), 2);
    EXPECT_EQ(tree.selectionModel()->selectedRows(), QModelIndexList{tree.indexOfKey(2)})
        << "the refused row is not highlighted";
    // A double click is two clicks (press, release, double click, release); only the
    // first moves the selection.
    click(Qt::LeftButton, onB);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, onB);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, onB);

    EXPECT_EQ(currentId(), 1);
    // In order: node 1 again, node 2 with its change, node 2 again, empty space and the arrow. The
    // refused click adds nothing, then node 1 is selected and the double click adds one plain
    // click.
    EXPECT_THAT(calls, ElementsAre("click", "changed", "click moved", "click", "click", "click",  //
                                   "changed", "click moved", "click"));
}

TEST_F(TreeDropTest, TheTreesHintShowsOverEveryNode) {
    tree.setToolTip(QStringLiteral("提示：节点可以任意拖动。"));
    const QPoint onNode = tree.visualRect(tree.indexOfKey(3)).center();
    QHelpEvent help(QEvent::ToolTip, onNode, tree.viewport()->mapToGlobal(onNode));
    // The help event is sent to the viewport, where Qt delivers it for a scrolling view, so the
    // hint set on the tree has to be found from there.
    QCoreApplication::sendEvent(tree.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("提示：节点可以任意拖动。"));
}

TEST_F(TreeDropTest, AFailedDropGoesToTheStandardErrorBox) {
    ui::ScriptedPrompts prompts;
    ui::ScopedPrompts scoped(prompts);
    prompts.acknowledge();
    failPost = "Table is read only";
    // This fixture sets no error handler on the tree, so the error caught during the drop goes to
    // the default prompt instead of escaping from the event.
    drop(3, 1, Qt::NoModifier);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::Error);
    EXPECT_EQ(prompts.last().text, "Table is read only");
    // The failed write must leave the record under its old parent.
    EXPECT_EQ(parentOf(3), 2);
}

}  // namespace
}  // namespace dbtree::testing
