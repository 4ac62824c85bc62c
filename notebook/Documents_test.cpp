/*
 * Drives the main window through edits, column and node changes, saves and a restart, then
 * compares the editor, the item markers, the status bar and the memo with what the table holds.
 * The fixture's blob() reads stored bytes directly, while storedText gives the text to look for.
 * Together the tests pin down that an edit lands in the node and column it was made in, and that a
 * failed load or save is reported without losing the edit.
 */
#include "notebook/Documents.h"

#include "app/MainWindowTestFixture.h"

#include <QRadioButton>
#include "datamodule/StoredDocument.h"
#include "notebook/DocumentIO.h"
#include "platform/richedit/RVStream.h"
#include "platform/richedit/RVStyle.h"

namespace {

class DocumentsTest : public MainWindowTest {
  protected:
    // Reads a column's raw bytes from any node and returns to the record that was current, because
    // documents are saved to the current record. An unknown node gives empty bytes, just like an
    // empty column.
    QByteArray blob(int prId, const char* column) {
        // Controls are disabled while the cursor is away, so the views do not follow it to the
        // other record.
        tree().DisableControls();
        const dataset::TBookmark mark = tree().GetBookmark();
        QByteArray bytes;
        if (tree().Locate("pr_id", prId, 0))
            bytes = QByteArray::fromStdString(tree().FieldByName(column)->AsString());
        tree().GotoBookmark(mark);
        tree().EnableControls();
        return bytes;
    }
};

}  // namespace

// Switching columns has to store the edit under the old column before the new one is loaded,
// although the selection has already changed by then.
TEST_F(DocumentsTest, ColumnSwitchSavesIntoTheColumnItWasMadeIn) {
    TfrmMain& w = openSample();
    const int node = nodeId(QStringLiteral("分页查询"));
    selectNode(node);
    selectColumn("javascript");
    type("alpha");
    EXPECT_TRUE(notebook().documents.modifiedFlag());
    selectColumn("delphi");
    EXPECT_TRUE(storedText(node, "javascript").contains("alpha"));
    EXPECT_EQ(itemText("javascript"), QStringLiteral("javascript*"));
    // delphi is the fifth column, at index 4, and the title counts from 1.
    EXPECT_EQ(w.rg1->title(), QStringLiteral("5->delphi"));
    // Ctrl+S without an edit stores delphi's document into delphi, never into javascript.
    const QString before = storedText(node, "javascript");
    w.menus().action("menuSave")->trigger();
    EXPECT_EQ(status(TStatusPanels::State), QStringLiteral("已保存。"));
    EXPECT_EQ(storedText(node, "javascript"), before);
    // The saved document has bytes but no text: even an empty document is stored as a stream with
    // its trailer.
    EXPECT_FALSE(blob(node, "delphi").isEmpty());
    EXPECT_TRUE(storedText(node, "delphi").isEmpty());
}

// Real mouse clicks are used, because a click on the item already selected must neither store nor
// reload, while a click on another item must store first.
TEST_F(DocumentsTest, ClickingTheSelectedColumnChangesNothingClickingAnotherSaves) {
    TfrmMain& w = openSample();
    const int node = nodeId(QStringLiteral("分页查询"));
    selectNode(node);
    selectColumn("javascript");
    type("pending ");
    const QList<QRadioButton*> items = w.rg1->findChildren<QRadioButton*>();
    // Items are compared by bare column name, since a button's text may carry the asterisk marker.
    auto item = [&](const QString& name) {
        for (QRadioButton* b : items)
            if (TColumnGroup::ColumnNameOf(b->text()) == name)
                return b;
        return static_cast<QRadioButton*>(nullptr);
    };
    ASSERT_NE(item("javascript"), nullptr);
    QTest::mouseClick(item("javascript"), Qt::LeftButton);
    EXPECT_TRUE(notebook().documents.modifiedFlag());  // neither saved nor reloaded
    EXPECT_TRUE(window_->RichViewEdit1->plainText().contains("pending"));
    QTest::mouseClick(item("delphi"), Qt::LeftButton);
    EXPECT_EQ(w.rg1->itemIndex(), indexOfColumn("delphi"));
    EXPECT_TRUE(storedText(node, "javascript").contains("pending"));
}

TEST_F(DocumentsTest, NodeChangeSavesIntoTheNodeItWasMadeIn) {
    openSample();
    const int a = nodeId(QStringLiteral("分页查询"));
    const int b = nodeId(QStringLiteral("SQL 笔记"));
    selectNode(a);
    selectColumn("oracle");
    type("edit of a ");
    clickNode(b);
    EXPECT_TRUE(storedText(a, "oracle").contains("edit of a"));
    // The edit must not follow the cursor to the newly selected node.
    EXPECT_FALSE(storedText(b, "oracle").contains("edit of a"));
    EXPECT_EQ(notebook().documents.documentOwner()->prId, b);
    EXPECT_FALSE(notebook().documents.modifiedFlag());
    // A click on the selected node after an edit keeps the edit and reloads the node.
    type("second ");
    // Clicking the node already shown stores the edit before reloading, so the text is found both
    // in the table and in the editor.
    clickNode(b);
    EXPECT_TRUE(storedText(b, "oracle").contains("second"));
    EXPECT_TRUE(window_->RichViewEdit1->plainText().contains("second"));
}

// The column starts without any bytes and nothing is typed, so bytes found after the restart can
// only come from the store on closing.
TEST_F(DocumentsTest, CloseStoresTheShownDocumentEvenUnchanged) {
    openSample();
    const int node = nodeId(QStringLiteral("JavaScript 片段"));
    selectNode(node);
    selectColumn("csharp");
    EXPECT_TRUE(blob(node, "csharp").isEmpty());
    restart();
    EXPECT_FALSE(blob(node, "csharp").isEmpty());
}

TEST_F(DocumentsTest, StoredFormatIsTheEditorStreamAndTheTrailer) {
    TfrmMain& w = openSample();
    const int node = nodeId(QStringLiteral("分页查询"));
    selectNode(node);
    selectColumn("delphi");
    type("stored text");
    notebook().documents.SaveCurrentDocument();
    const QByteArray stored = blob(node, "delphi");
    const QByteArray trailer = QByteArray::fromHex("78DA030000000001");
    EXPECT_EQ(notebook::StoredDocument::trailer(), trailer);
    ASSERT_TRUE(stored.endsWith(trailer));
    // Without its eight trailer bytes the stored value is exactly the editor's own stream.
    EXPECT_EQ(stored.chopped(8), w.RichViewEdit1->saveToBytes());

    // A blob written without the trailer by another tool loads the same.
    tree().Edit();
    // Written straight to the field, bypassing StoreDocument, so that no trailer is added.
    tree().FieldByName("delphi")->SetAsString(stored.chopped(8).toStdString());
    tree().Post();
    // Emptied first, so the text checked below can only come from the reload.
    w.RichViewEdit1->clearDocument();
    notebook().documents.ShowColumnDocument();
    EXPECT_EQ(w.RichViewEdit1->plainText(), QStringLiteral("stored text"));

    // An empty editor is stored as the empty document plus trailer and shows the placeholder.
    w.RichViewEdit1->clearDocument();
    // Taken before the save as the expected value; the reload further down replaces the editor's
    // content with the placeholder.
    const QByteArray empty = w.RichViewEdit1->saveToBytes();
    notebook().documents.SaveCurrentDocument();
    EXPECT_EQ(blob(node, "delphi"), empty + trailer);
    EXPECT_EQ(itemText("delphi"), QStringLiteral("delphi"));
    notebook().documents.ShowColumnDocument();
    // The placeholder has no text but is not an empty model, so both checks are needed to tell it
    // from a cleared editor.
    EXPECT_EQ(w.RichViewEdit1->plainText(), QString());
    EXPECT_FALSE(w.RichViewEdit1->toModel().isEmpty());  // the placeholder's picture
}

TEST_F(DocumentsTest, MarkersAndModifiedTime) {
    // A fixed clock makes the status text predictable: 15:07:09 becomes 03:07:09 PM, and 00:05:01
    // further down becomes 12:05:01 AM.
    TClock::setSource([] { return QDateTime(QDate(2026, 1, 2), QTime(15, 7, 9)); });
    openSample();
    selectNode(nodeId(QStringLiteral("分页查询")));
    QStringList items;
    for (int i = 0; i < window_->rg1->count(); ++i)
        items << window_->rg1->itemText(i);
    EXPECT_EQ(
        items.join(','),
        QStringLiteral("javascript,sqlserver*,oracle*,access2000*,delphi,java2,csharp,HTML,OGNL,other"));
    type("x");
    EXPECT_EQ(status(TStatusPanels::State), QStringLiteral("已修改:03:07:09 PM"));
    TClock::setSource([] { return QDateTime(QDate(2026, 1, 2), QTime(0, 5, 1)); });
    type("y");
    EXPECT_EQ(status(TStatusPanels::State), QStringLiteral("已修改:12:05:01 AM"));

    // A document holding only an empty table is marked, as the editor shows text for it.
    notebook().documents.SaveCurrentDocument();
    // A single-cell table with nothing typed in it. MarkColumns has to reach the same verdict on
    // its stored bytes as the editor does after loading them.
    RVDocModel table;
    table.blocks.push_back(RVBlock{{}, std::make_shared<RVTable>(RVTable::make(1, 1))});
    tree().Edit();
    tree().FieldByName("delphi")->SetAsString(
        notebook::StoredDocument::encode(RVStream::write(TRVStyle(), table)).toStdString());
    tree().Post();
    // The field was changed behind the documents' back, so the markers have to be worked out
    // again.
    notebook().columns.MarkColumns();
    EXPECT_EQ(itemText("delphi"), QStringLiteral("delphi*"));
    selectColumn("delphi");
    EXPECT_GT(window_->RichViewEdit1->plainTextLength(), 0);
}

TEST_F(DocumentsTest, MissingColumnFieldAndRefusedEditGoToMemoAndWarning) {
    openSample();
    const int node = nodeId(QStringLiteral("分页查询"));
    selectNode(node);
    // A column the table lacks: loading fails into the memo, the item has no marker.
    window_->rg1->addItem("nosuch");
    notebook().columns.MarkColumns();
    EXPECT_TRUE(memo().contains("Field 'nosuch' not found")) << memo().toStdString();
    selectColumn("nosuch");
    EXPECT_EQ(itemText("nosuch"), QStringLiteral("nosuch"));

    // A record that cannot enter edit state: the warning of key 5, nothing stored, flag stays.
    selectColumn("java2");
    type("kept");
    // Throwing from BeforeEdit keeps the record out of edit state, which stands for a record
    // locked elsewhere.
    tree().BeforeEdit = [](dataset::TDataSet&) { dataset::DatabaseError("locked"); };
    // The answer to the expected warning is set up before the save that raises it.
    prompts.acknowledge();
    notebook().documents.SaveCurrentDocument();
    EXPECT_EQ(prompts.last().text, TSettings(dm_->ttINI).ReadSetting(5));
    // A failed save command must leave the document marked as modified, so that the edit can still
    // be stored later.
    EXPECT_TRUE(notebook().documents.modifiedFlag());
    EXPECT_TRUE(memo().contains(QStringLiteral("保存失败:分页查询     java2")));
    // Removed so that later edits of the table are not refused as well.
    tree().BeforeEdit = nullptr;
}
