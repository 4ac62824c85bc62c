/*
 * Runs the node commands in a whole main window, mostly through its menu actions, and compares the
 * node table, the tree view and the editor's document afterwards. Nodes of the sample notebook are
 * looked up by title and then followed by key, since moving them changes their place but not their
 * key. Answers to prompts are set before the action that asks, because the prompt is raised and
 * answered inside trigger.
 */
#include "notebook/NoteTree.h"

#include "app/MainWindowTestFixture.h"

namespace {

class NoteTreeTest : public MainWindowTest {
  protected:
    // A key without a known parent gives -1, which cannot be mistaken for 0, the top level.
    int parentOf(int prId) { return static_cast<int>(window_->tree->parentKeyOf(prId).value_or(-1)); }
    int records() { return tree().RecordCount(); }
};

}  // namespace

TEST_F(NoteTreeTest, FirstNodeOfAnEmptyNotebook) {
    notebook_maker::NotebookOptions o;
    makeNotebook("e.mdb", o);
    writeDefaultIni("e.mdb");
    TfrmMain& w = start();
    w.ChooseDatabase(true);
    EXPECT_EQ(w.tree->nodeCount(), 0);
    w.menus().action("menu_insert_sibling")->trigger();
    ASSERT_EQ(records(), 1);
    tree().First();
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(tree().FieldByName("pr_parent")->AsInteger(), 0);
    EXPECT_EQ(tree().FieldByName("pr_name")->AsString(), "");
    EXPECT_EQ(w.tree->nodeCount(), 1);
    // The first node takes the direct append path of InsertSibling, which never calls
    // editCurrentNode.
    EXPECT_FALSE(w.tree->isPersistentEditorOpen(w.tree->currentIndex()));
}

// Builds child under the SQL node, grandChild under child, and a sibling of child, so that one
// deletion has to remove several levels.
TEST_F(NoteTreeTest, InsertSiblingAndChildThenDeleteWithTheirSubtrees) {
    TfrmMain& w = openSample();
    const int sql = nodeId(QStringLiteral("SQL 笔记"));
    selectNode(sql);
    const int before = records();
    w.menus().action("menu_insert_child")->trigger();
    const int child = currentId();
    EXPECT_EQ(parentOf(child), sql);
    EXPECT_EQ(w.tree->selectedKey().value_or(-1), child);
    // InsertChild ends in NodeSelected, so the editor's document already belongs to the new node.
    EXPECT_EQ(notebook().documents.documentOwner()->prId, child);
    w.menus().action("menu_insert_child")->trigger();
    const int grandChild = currentId();
    EXPECT_EQ(tree().FieldByName("pr_parent")->AsInteger(), child);
    EXPECT_EQ(parentOf(grandChild), child);
    selectNode(child);
    w.menus().action("menu_insert_sibling")->trigger();
    EXPECT_EQ(parentOf(currentId()), sql);
    EXPECT_EQ(records(), before + 3);

    // No keeps everything; Yes deletes the node and both levels below it.
    selectNode(child);
    prompts.answerNo();
    w.menus().action("menu_delete_node")->trigger();
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::Confirm);
    // The question ends right after the colon because the new node's title is still empty.
    EXPECT_EQ(prompts.last().text, QStringLiteral("确认要删除当前节点吗?\r\n当前节点："));
    EXPECT_EQ(prompts.last().defaultValue, QStringLiteral("Yes"));
    EXPECT_EQ(records(), before + 3);
    selectNode(sql);
    // The edit is left unsaved on purpose: it is the text that could wrongly end up in the node
    // that becomes current after the deletion.
    type("unsaved edit of SQL");
    prompts.answerYes();
    w.menus().action("menu_delete_node")->trigger();
    // Five records go, so the count is before + 3 - 5 = before - 2.
    EXPECT_EQ(records(), before - 2);  // SQL 笔记 with 分页查询 and the three new nodes
    EXPECT_FALSE(w.tree->hasNode(sql));
    EXPECT_FALSE(w.tree->hasNode(grandChild));
    // The deleted node's document goes nowhere else.
    ASSERT_TRUE(notebook().documents.documentOwner().has_value());
    EXPECT_NE(notebook().documents.documentOwner()->prId, sql);
    EXPECT_FALSE(window_->RichViewEdit1->plainText().contains("unsaved edit of SQL"));
}

TEST_F(NoteTreeTest, MoveUpToTopDragAndCopy) {
    TfrmMain& w = openSample();
    const int welcome = nodeId(QStringLiteral("欢迎使用 Scrivora"));
    const int outline = nodeId(QStringLiteral("大纲标题"));
    const int sql = nodeId(QStringLiteral("SQL 笔记"));
    const int paging = nodeId(QStringLiteral("分页查询"));

    // Drag onto another node: last child of the target, everything below comes along.
    ASSERT_TRUE(w.tree->dropNode(paging, outline, false));
    EXPECT_EQ(parentOf(paging), outline);
    // Up one level: to the grandparent, then to the top; a top-level node stays.
    selectNode(paging);
    w.menus().action("menu_node_up")->trigger();
    // The outline node lies under the welcome node, so one step up from the outline node leads
    // there.
    EXPECT_EQ(parentOf(paging), welcome);
    w.menus().action("menu_node_up")->trigger();
    EXPECT_EQ(parentOf(paging), 0);
    w.menus().action("menu_node_up")->trigger();
    EXPECT_EQ(parentOf(paging), 0);
    // To the top in one step.
    selectNode(outline);
    w.menus().action("menu_node_top")->trigger();
    EXPECT_EQ(parentOf(outline), 0);
    EXPECT_EQ(tree().FieldByName("pr_parent")->AsInteger(), 0);

    // Ctrl+drag copies the node with its documents under the target.
    const int before = records();
    ASSERT_TRUE(w.tree->dropNode(paging, sql, true));
    EXPECT_EQ(records(), before + 1);
    const std::vector<int64_t> children = w.tree->childKeys(sql);
    // The first drag took the paging node away from the SQL node, which leaves the copy as its
    // single child.
    ASSERT_EQ(children.size(), 1u);
    const int copy = static_cast<int>(children.front());
    EXPECT_NE(copy, paging);
    EXPECT_EQ(storedText(copy, "oracle"), storedText(paging, "oracle"));
    // Two empty texts would also be equal, so the copied document is checked to hold something.
    EXPECT_FALSE(storedText(copy, "oracle").isEmpty());
    // Copying leaves the dragged node where it was, at the top level.
    EXPECT_EQ(parentOf(paging), 0);
}

TEST_F(NoteTreeTest, DownArrowAfterAnEditSavesThenShowsTheNextNode) {
    TfrmMain& w = openSample();
    w.tree->expandAll();
    const int welcome = nodeId(QStringLiteral("欢迎使用 Scrivora"));
    selectNode(welcome);
    selectColumn("other");
    type("arrow edit ");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the save and the change of node are both
    // over when the checks run.
    QApplication::sendEvent(w.tree, &down);
    EXPECT_NE(currentId(), welcome);
    EXPECT_TRUE(storedText(welcome, "other").contains("arrow edit"));
    EXPECT_EQ(notebook().documents.documentOwner()->prId, currentId());
    EXPECT_FALSE(w.RichViewEdit1->plainText().contains("arrow edit"));
}

TEST_F(NoteTreeTest, TitlesAreKeptToTheHundredBytesOfTheField) {
    TfrmMain& w = openSample();
    const int node = nodeId(QStringLiteral("大纲标题"));
    selectNode(node);
    const QString fifty = QString(50, QChar(0x4E2D));  // 中 x 50: 100 bytes in code page 936
    // In code page 936 the three titles take 100, 102 and 101 bytes. The first just fits and the
    // second is one whole character too long. In the third the leading letter shifts the two-byte
    // characters, so a cut at byte 100 would split the last one: 1 + 49 * 2 = 99 bytes fit, 101 do
    // not.
    for (const QString& typed : {fifty, fifty + QStringLiteral("文"), QStringLiteral("a") + fifty}) {
        SCOPED_TRACE(typed.size());
        w.tree->model()->setData(w.tree->indexOfKey(node), typed);
        notebook().documents.SaveCurrentDocument();  // posts the pending title
        const std::string stored = tree().FieldByName("pr_name")->AsString();
        EXPECT_LE(stored.size(), 100u);
        // The field holds code page 936 bytes, so they are decoded before the comparison. The view
        // has to show the same shortened title as the table.
        EXPECT_EQ(ui::Text936::decode(stored), ui::Text936::fit(typed, 100));
        EXPECT_EQ(w.tree->nodeText(node), ui::Text936::fit(typed, 100));
    }
}
