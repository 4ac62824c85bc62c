// One notebook in two programs, a document that cannot be read, an empty tree and an
// editor without a notebook. The second program is a second data module in an engine
// session of its own (its own file handles and table storage) with its own window.
#include "app/MainWindowTestFixture.h"

#include <QFileInfo>
#include <QListWidget>

#include <functional>

#include "engine/TomeCheck.h"
#include "engine/TomeStoredRow.h"

namespace {

using ui::PromptKind;

// Adds a second program to the fixture's first one: `dm_` and `window_` are the first, `otherDm_`
// and `other_` the second, and both work on the file at `path_`. `openFirst()` has to run before
// `openSecond()`, as it creates the file and the default that the second program opens.
class SharedNotebookTest : public MainWindowTest {
  protected:
    void TearDown() override {
        // A test may have released the second program already. Otherwise its window closes while
        // its data module still exists, and both are gone before the base class takes down the
        // first program.
        if (other_)
            other_->close();
        other_.reset();
        otherDm_.reset();
        MainWindowTest::TearDown();
    }
    // A sample notebook opened in the first program.
    TfrmMain& openFirst() {
        // `path_` is kept because the disk checks read the file by this path, whatever notebook
        // the first window shows later.
        path_ = makeNotebook("n.mdb");
        writeDefaultIni("n.mdb");
        start().ChooseDatabase(true);
        return *window_;
    }
    // The same notebook opened in a second program, which warns once.
    TfrmMain& openSecond() {
        // The window refers to this module, so reset `other_` and then `otherDm_` before calling
        // this again. Otherwise the assignment would destroy a module that a living window still
        // uses.
        otherDm_ = std::make_unique<Tdm>("second program");
        other_ = std::make_unique<TfrmMain>(*otherDm_);
        // Queued ahead because the warning about the shared file appears inside
        // `ChooseDatabase()`.
        prompts.acknowledge();
        other_->ChooseDatabase(true);
        return *other_;
    }
    // Brings a window to one document: first the tree row, then the column. The selection handler
    // is called explicitly after the item index is set. A column name that matches no item leaves
    // the column as it was.
    static void show(TfrmMain& w, int prId, const QString& column) {
        w.tree->setCurrentIndex(w.tree->indexOfKey(prId));
        // Confirms that the table followed the tree. A failure returns from this helper only, not
        // from the calling test.
        ASSERT_EQ(w.dm().ttTree.FieldByName("pr_id")->AsInteger(), prId);
        for (int i = 0; i < w.rg1->count(); ++i) {
            // Items can carry a star, as in "oracle*"; comparing the bare name finds the column
            // with or without it.
            if (TColumnGroup::ColumnNameOf(w.rg1->itemText(i)) == column) {
                w.rg1->setItemIndex(i);
                w.notebook().columns.ColumnSelected();
            }
        }
    }
    // Goes through the menu action, so questions, status text and log entries arise as they do for
    // a user.
    static void save(TfrmMain& w) { w.menus().action("menuSave")->trigger(); }
    static QString editorText(TfrmMain& w) { return w.RichViewEdit1->plainText(); }
    // The text of a stored document as the file holds it now, read in a third program.
    QString textOnDisk(int prId, const QString& column) {
        // A new data module on every call reads the file itself, so neither program's open tables
        // or editors can colour the result.
        Tdm reader("reader");
        reader.ttTree.SetDatabaseName(Tdm::LocalPath(path_));
        reader.ttTree.SetTableName(notebook::schema::kTreeTable);
        reader.ttTree.Open();
        // A missing record gives a fixed text instead of a failure, which lets tests assert that a
        // node is really gone from the file.
        if (!reader.ttTree.Locate("pr_id", prId, 0))
            return QStringLiteral("<no record>");
        return documentText(
            QByteArray::fromStdString(tome::ReadStoredBlob(reader.ttTree, column.toStdString())));
    }
    // Parses document bytes without any window, so it serves for blobs from the table as well as
    // for the separate files that keep rejected changes.
    static QString documentText(const QByteArray& bytes) {
        TRVStyle sheet;
        RVDocModel doc;
        RVStream::read(bytes, sheet, doc);
        return doc.plainText();
    }
    // The file the history memo names as keeping the changes of a document that was left;
    // empty when it names none.
    static QString keptCopyOf(TfrmMain& w) {
        const QString memo = w.meminfo->toPlainText();
        const QString marker = QString::fromUtf8(TDocuments::kKeptCopy);
        // The last mention counts, since the memo collects entries over several attempts and the
        // newest one is wanted.
        const int at = memo.lastIndexOf(marker);
        if (at < 0)
            return QString();
        // The path lies between the marker and the hint after it. With the marker at 10 and 4
        // characters long, `from` is 14; a hint at 40 then gives the 26 characters from 14 on.
        const int from = at + marker.size();
        return memo.mid(from, memo.indexOf(QString::fromUtf8(TDocuments::kKeptCopyHint), from) - from);
    }
    // Another program changes the document that `w` shows, while `w` has changes of its own.
    void changeBehind(TfrmMain& w, const QString& mine, const QString& theirs) {
        // Both windows must already show the same document, and the second must not be behind, or
        // its own save would ask. Afterwards the file holds `theirs`, while `w` has unsaved
        // changes based on the older text.
        other_->RichViewEdit1->insertText(theirs);
        save(*other_);
        w.RichViewEdit1->insertText(mine);
        // Drops earlier questions, so callers count from the conflict on.
        prompts.clear();
    }
    // After the user chose to stay: the document with its changes is still on show, and
    // nothing was logged.
    void expectStayed(TfrmMain& w, int prId, const QString& typed, const QString& memoBefore,
                      std::size_t questions = 1) {
        // `questions` is 2 when the command asks something of its own before the conflict
        // question.
        ASSERT_EQ(prompts.asked().size(), questions);
        // Leaving a document offers Cancel as a third answer; the plain save command asks the same
        // text with Yes and No only.
        EXPECT_EQ(prompts.last().kind, PromptKind::ConfirmOrCancel);
        EXPECT_EQ(prompts.last().text, QStringLiteral("该文档已被其他程序修改，是否覆盖？"));
        EXPECT_EQ(prompts.last().defaultValue, QStringLiteral("No"));
        EXPECT_TRUE(editorText(w).contains(typed));
        EXPECT_TRUE(w.notebook().documents.modifiedFlag());
        // The column is fixed here, so callers have to show "oracle" before they try to leave.
        EXPECT_EQ(w.notebook().documents.documentOwner(), (TDocuments::Owner{prId, "oracle"}));
        EXPECT_EQ(w.meminfo->toPlainText(), memoBefore);
    }
    // After the user chose not to overwrite: the changes are in the file the memo names,
    // the other program's document stays.
    void expectKept(TfrmMain& w, int prId, const QString& typed, const QString& theirs) {
        EXPECT_TRUE(w.meminfo->toPlainText().contains(QStringLiteral("该文档已被其他程序修改，未覆盖。")));
        const QString kept = keptCopyOf(w);
        ASSERT_FALSE(kept.isEmpty()) << w.meminfo->toPlainText().toStdString();
        // The kept copy belongs in the notebook's own folder, where the user can find it.
        EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(path_).absolutePath());
        // Three checks together show that nothing was lost or mixed: the typed text is in the kept
        // file, the other program's text is in the notebook, and the typed text is not.
        EXPECT_TRUE(documentText(fileBytes(kept)).contains(typed));
        EXPECT_TRUE(textOnDisk(prId, "oracle").contains(theirs));
        EXPECT_FALSE(textOnDisk(prId, "oracle").contains(typed));
    }
    // Closes both windows before checking, so that everything they still write is in the file. If
    // a close will ask something, queue the answer first. `other_` must still exist here, though
    // it may be closed already. An empty list means the check found no problems.
    void expectSoundFile() {
        other_->close();
        window_->close();
        EXPECT_EQ(tome::CheckDatabaseFile(Tdm::LocalPath(path_), std::nullopt), std::vector<std::string>{});
    }

    QString path_;
    // Declared before `other_`, so that by C++ rules the window is destroyed before the module it
    // refers to.
    std::unique_ptr<Tdm> otherDm_;
    std::unique_ptr<TfrmMain> other_;
};

TEST_F(SharedNotebookTest, ASecondProgramOnTheNotebookWarnsOnceAndGoesOn) {
    TfrmMain& a = openFirst();
    EXPECT_TRUE(prompts.asked().empty());
    TfrmMain& b = openSecond();
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.last().kind, PromptKind::Warning);
    EXPECT_EQ(prompts.last().text, QStringLiteral("该数据库已在另一个程序中打开，同时修改可能相互覆盖。"));
    EXPECT_TRUE(b.menus().menu("menuNodeOp")->isEnabled());
    EXPECT_TRUE(b.notebook().documents.documentOwner().has_value());
    // Alone again, reopening says nothing.
    b.close();
    // Releasing window and module ends the second program's hold on the file, so the first one
    // counts as alone when it reopens.
    other_.reset();
    otherDm_.reset();
    a.OpenNotebook(path_);
    // Still the single warning from `openSecond()`; the log was not cleared in between.
    EXPECT_EQ(prompts.asked().size(), 1u);
}

TEST_F(SharedNotebookTest, SavingANodeTheOtherProgramDeletedFailsAndKeepsTheText) {
    TfrmMain& a = openFirst();
    const int node = nodeId(QStringLiteral("分页查询"));
    TfrmMain& b = openSecond();
    // Both windows load the document before the deletion, so B goes on editing text whose record
    // has vanished.
    show(b, node, "oracle");
    show(a, node, "oracle");
    prompts.answerYes();
    a.menus().action("menu_delete_node")->trigger();
    // A precondition: unless the record is gone from the file, the failed save below would prove
    // nothing.
    ASSERT_EQ(textOnDisk(node, "oracle"), QStringLiteral("<no record>"));

    b.RichViewEdit1->insertText(QStringLiteral("typed in B"));
    prompts.clear();
    prompts.acknowledge();
    // The results area starts closed, so the height of 200 afterwards shows that the failure
    // opened it.
    ASSERT_EQ(b.resultsHeight(), 0);
    save(b);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.last().kind, PromptKind::Warning);
    // The warning's wording comes from setting 5 of the second program, so it is read from there
    // instead of being repeated here.
    EXPECT_EQ(prompts.last().text, TSettings(otherDm_->ttINI).ReadSetting(5));
    EXPECT_EQ(b.stat1->panelText(TStatusPanels::State), QStringLiteral("状态:保存失败，见历史信息。"));
    EXPECT_EQ(b.resultsHeight(), 200) << "the history memo comes into view";
    EXPECT_TRUE(b.notebook().documents.modifiedFlag());
    EXPECT_TRUE(editorText(b).contains(QStringLiteral("typed in B")));
    EXPECT_TRUE(b.meminfo->toPlainText().contains(QStringLiteral("保存失败:分页查询")));
    EXPECT_TRUE(b.meminfo->toPlainText().contains(QStringLiteral("该记录已被其他程序删除。")));
    EXPECT_EQ(textOnDisk(node, "oracle"), QStringLiteral("<no record>"));
    prompts.acknowledge();  // closing tries the save once more
    // The repeated save fails as well, yet the window closes: the text goes into a file named in
    // the memo, which the next check reads.
    EXPECT_TRUE(b.close());
    EXPECT_TRUE(documentText(fileBytes(keptCopyOf(b))).contains(QStringLiteral("typed in B")));
    expectSoundFile();
}

TEST_F(SharedNotebookTest, OverwritingADocumentTheOtherProgramChangedAsksFirst) {
    TfrmMain& a = openFirst();
    const int node = nodeId(QStringLiteral("分页查询"));
    TfrmMain& b = openSecond();
    show(a, node, "oracle");
    show(b, node, "oracle");
    b.RichViewEdit1->insertText(QStringLiteral("from B "));
    prompts.clear();
    save(b);
    // No question, because the file still holds the version B loaded; A has typed and stored
    // nothing so far.
    EXPECT_TRUE(prompts.asked().empty());
    ASSERT_TRUE(textOnDisk(node, "oracle").contains(QStringLiteral("from B")));

    // A still shows its older copy: No (the default) writes nothing and keeps A's text.
    a.RichViewEdit1->insertText(QStringLiteral("from A "));
    prompts.answerNo();
    save(a);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.last().kind, PromptKind::Confirm);
    EXPECT_EQ(prompts.last().text, QStringLiteral("该文档已被其他程序修改，是否覆盖？"));
    EXPECT_EQ(prompts.last().defaultValue, QStringLiteral("No"));
    EXPECT_TRUE(textOnDisk(node, "oracle").contains(QStringLiteral("from B")));
    EXPECT_FALSE(textOnDisk(node, "oracle").contains(QStringLiteral("from A")));
    EXPECT_TRUE(editorText(a).contains(QStringLiteral("from A")));
    EXPECT_TRUE(a.notebook().documents.modifiedFlag());
    // The status must not claim success after a refused overwrite.
    EXPECT_NE(a.stat1->panelText(TStatusPanels::State), QStringLiteral("已保存。"));
    EXPECT_TRUE(a.meminfo->toPlainText().contains(QStringLiteral("该文档已被其他程序修改，未覆盖。")));

    // Yes overwrites; A's next save asks no more, and B, now behind, is asked in turn.
    prompts.answerYes();
    save(a);
    EXPECT_EQ(a.stat1->panelText(TStatusPanels::State), QStringLiteral("已保存。"));
    EXPECT_TRUE(textOnDisk(node, "oracle").contains(QStringLiteral("from A")));
    a.RichViewEdit1->insertText(QStringLiteral("again "));
    save(a);
    // Two questions in total, the No and the Yes. The third save adds none, because after
    // overwriting A counts its own stored version as the current one.
    EXPECT_EQ(prompts.asked().size(), 2u);
    b.RichViewEdit1->insertText(QStringLiteral("B again "));
    prompts.answerNo();
    save(b);
    EXPECT_EQ(prompts.asked().size(), 3u);
    EXPECT_TRUE(textOnDisk(node, "oracle").contains(QStringLiteral("again")));
    // This check decides, since "again" alone would also be found in B's text; only "B again"
    // tells the two apart.
    EXPECT_FALSE(textOnDisk(node, "oracle").contains(QStringLiteral("B again")));
    prompts.answerNo();  // closing B asks once more
    expectSoundFile();
}

TEST_F(SharedNotebookTest, LeavingADocumentTheOtherProgramChangedStaysOnCancelAndKeepsTheChangesOnNo) {
    TfrmMain& a = openFirst();
    const int node = nodeId(QStringLiteral("分页查询"));
    // Any root node but `node` will do: the first one, or the last if `node` itself comes first.
    const int other = int(a.tree->childKeys(0).front() != node ? a.tree->childKeys(0).front()
                                                               : a.tree->childKeys(0).back());
    const QString elsewhere = makeNotebook("other.mdb");
    TfrmMain& b = openSecond();
    show(b, node, "oracle");
    show(a, node, "oracle");
    const QString exported = folder_ + "export/list.txt";

    // Each case pairs a way to leave the document with a test of whether it happened. The other
    // notebook comes last because A ends up in a different file, where the next round's conflict
    // could not arise.
    struct Case {
        const char* name;
        bool asksFirst;  // the command's own question comes first (answered Yes)
        std::function<void()> leave;
        std::function<bool()> left;
    } cases[] = {
        {"another node", false, [&] { a.tree->setCurrentIndex(a.tree->indexOfKey(other)); },
         [&] {
             return a.tree->selectedKey() == other &&
                    a.dm().ttTree.FieldByName("pr_id")->AsInteger() == other;
         }},
        {"another column", false,
         [&] {
             a.rg1->setItemIndex(1);
             a.notebook().columns.ColumnSelected();
         },
         [&] { return TColumnGroup::ColumnNameOf(a.rg1->itemText(a.rg1->itemIndex())) != "oracle"; }},
        {"export of all documents", true, [&] { a.menus().action("menu_export_all")->trigger(); },
         [&] { return QFileInfo::exists(exported); }},
        {"another notebook", false, [&] { a.OpenNotebook(elsewhere); },
         [&] { return a.dm().databaseFileName == elsewhere; }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round number makes the texts unique, so text left over from an earlier round cannot
        // satisfy a later check.
        const QString mine = QStringLiteral("mine %1 ").arg(++round);
        const QString theirs = QStringLiteral("theirs %1 ").arg(round);
        // Returns to the document after the previous round left it, which also loads the version
        // stored by the other program. B made the last save each time, so it never falls behind
        // itself.
        show(a, node, "oracle");
        changeBehind(a, mine, theirs);
        const QString memoBefore = a.meminfo->toPlainText();
        // Answers follow the order of the questions: the command's own confirmation, then Cancel
        // for the conflict.
        if (c.asksFirst)
            prompts.answerYes();
        prompts.cancel();
        c.leave();
        expectStayed(a, node, mine, memoBefore, c.asksFirst ? 2 : 1);
        // Cancel has to stop the whole command, not just the save: no moved selection, no exported
        // list, no other notebook.
        EXPECT_FALSE(c.left());
        EXPECT_TRUE(textOnDisk(node, "oracle").contains(theirs));

        // The same unsaved changes go into a second attempt, this time answered No.
        prompts.clear();
        if (c.asksFirst)
            prompts.answerYes();
        prompts.answerNo();
        if (c.asksFirst)
            prompts.acknowledge();  // its closing message
        c.leave();
        EXPECT_TRUE(c.left());
        // Reads the notebook through `path_`, so it also holds in the last round, when A has
        // already moved to other.mdb.
        expectKept(a, node, mine, theirs);
        EXPECT_FALSE(a.notebook().documents.modifiedFlag());
    }
    expectSoundFile();
}

TEST_F(SharedNotebookTest, ClosingKeepsTheOtherProgramsDocumentAndAsksOnlyAboutChanges) {
    TfrmMain& a = openFirst();
    const int node = nodeId(QStringLiteral("分页查询"));
    // The returned reference is not kept, because this program is replaced by a new one further
    // down.
    openSecond();
    show(*other_, node, "oracle");
    show(a, node, "oracle");
    // Unchanged and behind: closing stores nothing over the newer document, and asks nothing.
    a.RichViewEdit1->insertText(QStringLiteral("from A "));
    save(a);
    // Drops the shared-file warning, so that an empty log after the close means no question about
    // the document.
    prompts.clear();
    EXPECT_TRUE(other_->close());
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(textOnDisk(node, "oracle").contains(QStringLiteral("from A")));

    // Changed and behind: Cancel keeps the window open with the changes, No closes and
    // keeps them in a file.
    other_.reset();
    otherDm_.reset();
    openSecond();
    show(*other_, node, "oracle");
    changeBehind(a, QStringLiteral("closing A "), QStringLiteral("from B "));
    const QString memoBefore = a.meminfo->toPlainText();
    // A cancelled question must refuse the close event; `close()` then returns false and the form
    // stays open.
    prompts.cancel();
    EXPECT_FALSE(a.close());
    expectStayed(a, node, QStringLiteral("closing A "), memoBefore);
    EXPECT_FALSE(a.formClosed());
    prompts.answerNo();
    EXPECT_TRUE(a.close());
    EXPECT_TRUE(a.formClosed());
    // Closing does not destroy the window object, so its memo can still be read for the kept
    // file's name.
    expectKept(a, node, QStringLiteral("closing A "), QStringLiteral("from B "));
    expectSoundFile();
}

TEST_F(SharedNotebookTest, ChangesThatCanBeKeptNowhereAreDroppedOnlyOnYes) {
    TfrmMain& a = openFirst();
    const int node = nodeId(QStringLiteral("分页查询"));
    const int other = int(a.tree->childKeys(0).front());
    // The target must differ from the current node, or selecting it would not leave the document
    // at all.
    ASSERT_NE(other, node);
    openSecond();
    show(*other_, node, "oracle");
    show(a, node, "oracle");
    changeBehind(a, QStringLiteral("mine "), QStringLiteral("theirs "));
    // No file can be written beside the notebook (its folder is gone, as far as A knows).
    a.dm().databaseFileName = folder_ + "gone/n.mdb";
    // The first No declines the overwrite, the second declines to drop the changes, so the
    // selection has to go back to `node`.
    prompts.answerNo().answerNo();
    a.tree->setCurrentIndex(a.tree->indexOfKey(other));
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.last().kind, PromptKind::Confirm);
    EXPECT_EQ(prompts.last().text, QStringLiteral("修改无法保存，也无法另存，是否放弃这些修改？"));
    EXPECT_EQ(prompts.last().defaultValue, QStringLiteral("No"));
    EXPECT_TRUE(a.meminfo->toPlainText().contains(QStringLiteral("修改无法另存:")));
    EXPECT_EQ(a.tree->selectedKey(), node);
    EXPECT_TRUE(editorText(a).contains(QStringLiteral("mine")));
    EXPECT_TRUE(a.notebook().documents.modifiedFlag());

    // Same start, but now the changes are given up: the move goes through, and the other program's
    // text stays in the file.
    prompts.answerNo().answerYes();
    a.tree->setCurrentIndex(a.tree->indexOfKey(other));
    EXPECT_EQ(a.tree->selectedKey(), other);
    EXPECT_FALSE(a.notebook().documents.modifiedFlag());
    EXPECT_TRUE(textOnDisk(node, "oracle").contains(QStringLiteral("theirs")));
    // The real path is put back before both windows close and the file is checked.
    a.dm().databaseFileName = path_;
    expectSoundFile();
}

TEST_F(SharedNotebookTest, ADocumentThatCannotBeReadSaysSoAndStaysReadOnly) {
    TfrmMain& a = openFirst();
    const int node = nodeId(QStringLiteral("分页查询"));
    show(a, node, "oracle");
    const qint64 before = QFileInfo(path_).size();
    // The long text makes the file grow well beyond `before`, so that a cut can fall into the
    // newly stored data.
    a.RichViewEdit1->insertText(QString(20000, QLatin1Char('x')));
    save(a);
    a.close();
    // Window and data module are released, so nothing holds the file or writes to it while it is
    // shortened.
    window_.reset();
    dm_.reset();
    ASSERT_GT(QFileInfo(path_).size(), before + 10000);
    // With a `before` of 100000, the file has grown past 110000 and is cut to 105000: the old part
    // stays whole and the document's newer data ends early.
    ASSERT_TRUE(QFile::resize(path_, before + 5000));
    const QByteArray cut = fileBytes(path_);

    TfrmMain& w = start();
    w.ChooseDatabase(true);
    show(w, node, "oracle");
    EXPECT_EQ(status(TStatusPanels::State), QStringLiteral("状态:载入失败，见历史信息。"));
    EXPECT_EQ(w.resultsHeight(), 200);
    EXPECT_EQ(w.pgcData->currentWidget(), w.meminfo);
    EXPECT_TRUE(memo().contains(QStringLiteral("载入失败:分页查询     oracle\nStream read error")));
    // Without an owner there is no record to store into, so neither the save command below nor
    // leaving the document can replace the damaged data.
    EXPECT_FALSE(notebook().documents.documentOwner().has_value());
    EXPECT_TRUE(w.RichViewEdit1->isReadOnly());
    QTest::keyClicks(w.RichViewEdit1, QStringLiteral("typed"));
    EXPECT_FALSE(editorText(w).contains(QStringLiteral("typed")));
    save(w);
    EXPECT_NE(status(TStatusPanels::State), QStringLiteral("已保存。"));
    // Another column of the node is there to edit.
    show(w, node, "sqlserver");
    // Read-only applies to the unreadable document alone and must be lifted when another one
    // loads.
    EXPECT_FALSE(w.RichViewEdit1->isReadOnly());
    EXPECT_EQ(status(TStatusPanels::State), QStringLiteral("状态:已载入。"));
    // Closing is the last chance for a pending store, so the bytes from `before` on are compared
    // after it.
    window_->close();
    // What is left of the document stays as it was.
    EXPECT_EQ(fileBytes(path_).mid(before), cut.mid(before));
}

TEST_F(SharedNotebookTest, WithoutNodesTheEditorIsReadOnlyAndShowsNoNode) {
    TfrmMain& w = openFirst();
    // Removes the first root node until the table is empty. Each deletion asks once, hence one Yes
    // per round.
    while (!tree().IsEmpty()) {
        w.tree->setCurrentIndex(w.tree->indexOfKey(w.tree->childKeys(0).front()));
        prompts.answerYes();
        w.menus().action("menu_delete_node")->trigger();
    }
    EXPECT_TRUE(w.RichViewEdit1->isReadOnly());
    EXPECT_EQ(status(TStatusPanels::NodeId), QString());
    EXPECT_EQ(status(TStatusPanels::State), QString());
    EXPECT_EQ(w.lstPoint->count(), 0) << "no headings of the deleted node";
    // A star belongs to the node that was shown; with no node left, none may remain on the column
    // items.
    for (int i = 0; i < w.rg1->count(); ++i)
        EXPECT_FALSE(w.rg1->itemText(i).contains(QLatin1Char('*'))) << w.rg1->itemText(i).toStdString();
    EXPECT_FALSE(notebook().documents.documentOwner().has_value());
    QTest::keyClicks(w.RichViewEdit1, QStringLiteral("lost"));
    EXPECT_TRUE(editorText(w).isEmpty());
    // The first new node is there to write in again.
    w.menus().action("menu_insert_sibling")->trigger();
    // In the emptied table the new node gets id 1, which the status check below relies on.
    w.tree->setCurrentIndex(w.tree->indexOfKey(1));
    // Called explicitly because selecting a row that is already current need not raise a change in
    // Qt.
    notebook().tree.NodeSelected();
    EXPECT_FALSE(w.RichViewEdit1->isReadOnly());
    EXPECT_EQ(status(TStatusPanels::NodeId), QStringLiteral("节点ID:  1"));
}

TEST_F(SharedNotebookTest, AKeyTypedWithoutANotebookWarnsAndGoesNoFurther) {
    TfrmMain& w = start();
    prompts.cancel();
    w.ChooseDatabase(true);
    // Queued before the key press, since the warning is answered while the key is being handled.
    prompts.acknowledge();
    QTest::keyClick(w.RichViewEdit1, Qt::Key_A);
    // The cancelled open dialog and the warning. The key must be dropped after it: no text appears
    // and the document does not count as modified.
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.last().kind, PromptKind::Warning);
    EXPECT_EQ(prompts.last().text, QStringLiteral("没有找到字段，无法编辑数据！"));
    EXPECT_TRUE(editorText(w).isEmpty());
    EXPECT_FALSE(notebook().documents.modifiedFlag());
}

}  // namespace
