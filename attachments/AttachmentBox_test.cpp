/*
 * Drives the attachment box through the main window: files are written to a scratch folder,
 * imported by the menu action, and then read back from the list, the table and the disk. File
 * dialogs and questions are answered from a queue filled beforehand, and a recording shell notes
 * what would have been opened. The manager is modal, so its steps are posted to the event loop
 * before it is shown. Two plain tests check the file name rules without a window.
 */
#include "attachments/AttachmentBox.h"

#include "app/MainWindowTestFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "attachments/TfrmFuj.h"
#include "platform/ui/RecordingShell.h"
#include "platform/ui/TempFolder.h"

namespace {

class AttachmentBoxTest : public MainWindowTest {
  protected:
    // The base fixture comes first; the temporary folder is then pointed at a directory of this
    // test, so copies made by Open stay out of the real one.
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(temp_.isValid());
        // Open appends the file name directly to this path, so the closing slash is required.
        ui::TempFolder::setPath(temp_.path() + QLatin1Char('/'));
    }
    void TearDown() override {
        // temp_ deletes its directory together with the fixture, so the setting must not outlive
        // the test.
        ui::TempFolder::setPath(QString());
        MainWindowTest::TearDown();
    }
    // The file is closed when f goes out of scope, so the whole content is on disk by the time the
    // caller uses the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder_ + "files/" + name;
        QDir().mkpath(folder_ + "files");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    TAttachmentBox& box() { return window_->attachments(); }
    QListWidget& lv() { return *box().list(); }
    QStringList listed() {
        QStringList names;
        for (int i = 0; i < lv().count(); ++i)
            names << lv().item(i)->text();
        return names;
    }
    // The answer is queued first because the action asks for the files before trigger() returns.
    void importFiles(const QStringList& paths) {
        prompts.answerFiles(paths);
        window_->menus().action("menu_fujian")->trigger();
    }
    void selectItem(const QString& name) {
        const QList<QListWidgetItem*> found = lv().findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        lv().setCurrentItem(found.front());
    }
    // Runs `step` on the modal window once it is up.
    void whenModal(std::function<void(QWidget*)> step) {
        // A zero timer fires only once an event loop runs, here the one of the modal window. It
        // must therefore be set before the call that blocks in exec().
        QTimer::singleShot(0, [step] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            step(modal);
        });
    }

    QTemporaryDir temp_;
    // Declared before scopedShell_, which refers to it: members are destroyed in reverse order, so
    // the recorder outlives its installation.
    ui::RecordingShell shell_;
    ui::ScopedShell scopedShell_{shell_};
};

TEST_F(AttachmentBoxTest, ThreeFilesAtOnceAreListedWithTheirIcons) {
    TfrmMain& w = openSample();
    selectNode(nodeId(QStringLiteral("分页查询")));
    selectColumn("oracle");
    EXPECT_FALSE(w.gb_fuj->isVisibleTo(&w));
    EXPECT_EQ(box().boxHeight(), 0);
    // The three names cover an ordinary extension, none at all, and a character that code page 936
    // cannot express.
    importFiles({writeFile("plan.sql", "select 1;"), writeFile("README", "no extension"),
                 writeFile(QStringLiteral("笔记😀.txt"), "text")});
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::OpenFile);
    EXPECT_EQ(prompts.last().text, QStringLiteral("所有文件(*.*)|*.*"));
    EXPECT_TRUE(prompts.last().file.multiSelect);
    // Sorted by caption; a name outside code page 936 comes back as it was given.
    EXPECT_EQ(listed(), (QStringList{"README", "plan.sql", QStringLiteral("笔记😀.txt")}));
    EXPECT_EQ(w.gb_fuj->title(), QStringLiteral("附件,共(3)项"));
    // No splitter has been moved, so the box opens at the default of 100.
    EXPECT_EQ(box().boxHeight(), TAttachmentBox::kOpenHeight);
    EXPECT_TRUE(w.gb_fuj->isVisibleTo(&w));
    EXPECT_EQ(lv().findItems("README", Qt::MatchExactly).front()->data(TAttachmentBox::kIconIndexRole), 10);
    EXPECT_EQ(lv().findItems("plan.sql", Qt::MatchExactly).front()->data(TAttachmentBox::kIconIndexRole), 8);
    const QList<QListWidgetItem*> note = lv().findItems(QStringLiteral("笔记😀.txt"), Qt::MatchExactly);
    EXPECT_EQ(note.front()->data(TAttachmentBox::kIconIndexRole), 3);

    // The rows carry node, node name and column of the import.
    TAttachmentTable table(dm_->ttFuJ);
    // An empty filter returns the rows of every node and column, so the count covers the whole
    // store.
    const auto rows = table.List({});
    ASSERT_EQ(rows.size(), 3u);
    for (const TAttachmentInfo& r : rows) {
        EXPECT_EQ(r.prId, nodeId(QStringLiteral("分页查询")));
        EXPECT_EQ(r.column, "oracle");
    }
    // Listing leaves the table closed behind it.
    EXPECT_FALSE(dm_->ttFuJ.Active());
}

// The node stays the same while the column changes, so a list filtered by node alone would fail
// here. The last step changes the node instead.
TEST_F(AttachmentBoxTest, EachColumnListsItsOwnAttachments) {
    TfrmMain& w = openSample();
    const int node = nodeId(QStringLiteral("分页查询"));
    selectNode(node);
    selectColumn("oracle");
    importFiles({writeFile("o.sql", "o")});
    selectColumn("javascript");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(box().boxHeight(), 0);
    importFiles({writeFile("j1.js", "1"), writeFile("j2.js", "2")});
    EXPECT_EQ(listed(), (QStringList{"j1.js", "j2.js"}));
    selectColumn("oracle");
    EXPECT_EQ(listed(), QStringList{"o.sql"});
    EXPECT_EQ(w.gb_fuj->title(), QStringLiteral("附件,共(1)项"));
    clickNode(nodeId(QStringLiteral("SQL 笔记")));
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(AttachmentBoxTest, ExportAndOpenWriteTheBytesAndOpenStaysInTheTemporaryFolder) {
    openSample();
    selectNode(nodeId(QStringLiteral("分页查询")));
    selectColumn("oracle");
    // The explicit length keeps the leading zero byte, at which a C string would end. The literal
    // has 11 characters, and the twelfth byte is its terminating zero.
    const QByteArray bytes("\x00\x01 binary \xff", 12);
    importFiles({writeFile("data.bin", bytes)});

    // Nothing selected: neither command does anything.
    lv().setCurrentItem(nullptr);
    // No file answer is queued: with nothing selected, Export has to return before it shows a
    // dialog.
    box().Export();
    box().Open();
    EXPECT_TRUE(shell_.opened().isEmpty());

    selectItem("data.bin");
    const QString out = folder_ + "out.dat";
    prompts.answerFile(out);
    box().Export();
    // The stored name is offered as the suggestion, although the answer saves under another one.
    EXPECT_EQ(prompts.last().file.fileName, QStringLiteral("data.bin"));
    EXPECT_TRUE(prompts.last().file.overwritePrompt);
    EXPECT_EQ(fileBytes(out), bytes);

    // Opening twice writes the copy again over whatever became of the first one.
    const QString copy = ui::TempFolder::path() + "data.bin";
    box().Open();
    ASSERT_EQ(fileBytes(copy), bytes);
    {
        QFile f(copy);
        // WriteOnly truncates, so the first copy is really replaced before the second opening.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("changed by the viewer");
    }
    box().Open();
    EXPECT_EQ(fileBytes(copy), bytes);
    EXPECT_EQ(shell_.opened(), (QStringList{copy, copy}));
    // A desktop without a program for the file: the copy is there and the user is told.
    shell_.setResult(false);
    // Queued for the warning that appears when the shell reports failure.
    prompts.acknowledge();
    box().Open();
    EXPECT_EQ(prompts.last().text, copy + QString::fromUtf8(ui::kNoApplication));
    shell_.setResult(true);

    // A stored name that climbs out of the folder is opened as its last component, inside.
    tome::TTomeTable& fuj = dm_->ttFuJ;
    fuj.Open();
    // Without the filter, First() lands on the store's single row whichever node and column were
    // listed last.
    fuj.SetFiltered(false);
    fuj.First();
    fuj.Edit();
    // Set directly in the row, so that Open meets a stored name with folders in it.
    fuj.FieldByName("file_name")->SetAsString("../../x");
    fuj.Post();
    fuj.Close();
    // Open takes the name from the list item, so the list must be rebuilt to show the changed one.
    box().RefreshAttachmentList();
    selectItem("../../x");
    box().Open();
    EXPECT_EQ(shell_.opened().last(), ui::TempFolder::path() + "x");
    EXPECT_EQ(fileBytes(ui::TempFolder::path() + "x"), bytes);
    // Resolves to where the unreduced name would have led, two levels up, and expects no file
    // there.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(ui::TempFolder::path() + "../../x").absoluteFilePath()));
}

// Both kinds of slash separate components, so "a\..\..\b.txt" gives "b.txt". A name whose last
// component is ".." or empty becomes "attachment". A zero byte ends the name: the nine bytes of
// the "evil" case keep only the first four.
TEST(AttachmentNames, LeavingTheFolderIsReducedToTheLastPlainComponent) {
    const std::pair<QString, QString> cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../x", "x"},
        {"/etc/passwd", "passwd"},
        {"a\\..\\..\\b.txt", "b.txt"},
        {"..", "attachment"},
        {"dir/", "attachment"},
        {QString::fromLatin1("evil\0.txt", 9), "evil"},
        {QStringLiteral("中文.doc"), QStringLiteral("中文.doc")},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(TAttachmentTable::SafeFileName(name), safe) << name.toStdString();
}

TEST(AttachmentNames, ALongNameKeepsItsExtensionWithinTheField) {
    // 120 Chinese characters take at least 240 bytes, at two each in code page 936 or three in
    // UTF-8, far beyond the limit of 100. The limit counts bytes, and the cut has to fall before
    // the extension.
    const std::string stored =
        TAttachmentTable::StoredFileName("/tmp/" + QString(120, QChar(0x4e2d)) + ".pdf");
    EXPECT_LE(stored.size(), 100u);
    EXPECT_EQ(stored.substr(stored.size() - 4), ".pdf");
}

TEST_F(AttachmentBoxTest, ManagerListsDeletesAndTheBoxFollows) {
    openSample();
    selectNode(nodeId(QStringLiteral("分页查询")));
    selectColumn("oracle");
    importFiles({writeFile("keep.txt", "k"), writeFile("drop.txt", "d")});
    selectColumn("javascript");
    importFiles({writeFile("other.js", "o")});
    selectColumn("oracle");

    // Used up in this order by the two clicks on the delete button.
    prompts.answerNo().answerYes();
    // Start at -1, which no record count equals, so the checks after ShowManager also fail if the
    // modal step never ran.
    int shownRows = -1, allRows = -1;
    whenModal([&](QWidget* modal) {
        auto* form = qobject_cast<TfrmFuj*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("附件管理"));
        EXPECT_FALSE(form->showAll()->isChecked());
        tome::TTomeTable& fuj = dm_->ttFuJ;
        // Two rows in the oracle column; showing all adds other.js from the javascript column and
        // makes three.
        shownRows = fuj.RecordCount();
        form->showAll()->setChecked(true);
        allRows = fuj.RecordCount();
        form->showAll()->setChecked(false);
        // Makes drop.txt the current row. The refused deletion must leave it current, since the
        // second click deletes without locating it again.
        ASSERT_TRUE(fuj.Locate("file_name", std::string("drop.txt"), 0));
        form->deleteButton()->click();  // No: stays
        EXPECT_EQ(fuj.RecordCount(), 2);
        form->deleteButton()->click();  // Yes
        EXPECT_EQ(fuj.RecordCount(), 1);
        // Ends the form's exec(), without which ShowManager would not return.
        form->exitButton()->click();
    });
    box().ShowManager();
    EXPECT_EQ(shownRows, 2);
    EXPECT_EQ(allRows, 3);
    EXPECT_EQ(prompts.asked().back().text, QString::fromUtf8(TfrmFuj::kDeleteQuestion));
    EXPECT_EQ(prompts.asked().back().defaultValue, "No");
    // ShowManager lists again after the form closes, so the deleted file disappears without any
    // further call.
    EXPECT_EQ(listed(), QStringList{"keep.txt"});
    EXPECT_FALSE(dm_->ttFuJ.Active());
}

TEST_F(AttachmentBoxTest, ANotebookWithoutStoreAfterOneWithAStoreHasNoAttachments) {
    TfrmMain& w = openSample();
    selectNode(nodeId(QStringLiteral("分页查询")));
    selectColumn("oracle");
    importFiles({writeFile("a.txt", "a")});
    ASSERT_EQ(listed().size(), 1);
    EXPECT_TRUE(w.menus().action("menu_fujian")->isEnabled());

    // Same notebook options apart from the store, so the differences seen below come from its
    // absence.
    notebook_maker::NotebookOptions bare = sampleOptions();
    bare.attachmentStore = false;
    w.OpenNotebook(makeNotebook("bare.mdb", bare));
    EXPECT_TRUE(dm_->attachmentStore.isEmpty());
    EXPECT_FALSE(w.menus().action("menu_fujian")->isEnabled());
    EXPECT_FALSE(w.gb_fuj->isVisibleTo(&w));
    EXPECT_EQ(lv().count(), 0);
    // Choosing a node and column triggers the usual listing, which must stay empty and not fall
    // back on the previous notebook's rows.
    selectNode(nodeId(QStringLiteral("分页查询")));
    selectColumn("oracle");
    EXPECT_EQ(lv().count(), 0);
    box().ShowManager();  // does not open: no modal step queued, nothing asked
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // "插入附件" stays enabled; the store cannot be opened and nothing is stored.
    prompts.answerFiles({writeFile("b.txt", "b")});
    EXPECT_TRUE(w.menus().action("menu_fu_jian")->isEnabled());
    // Import asks for the files first and fails only at the store; the exception leaves it
    // uncaught.
    EXPECT_ANY_THROW(box().Import());
}

TEST_F(AttachmentBoxTest, AFileTheStoreCannotHoldIsRefusedBeforeAnythingIsWritten) {
    openSample();
    selectNode(nodeId(QStringLiteral("分页查询")));
    selectColumn("oracle");
    const QString big = writeFile("huge.iso", QByteArray());
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // 2147483648 bytes, one more than a signed 32-bit number holds. The cast comes before the
        // addition, which would otherwise overflow.
        ASSERT_TRUE(f.resize(qint64(INT32_MAX) + 1));  // sparse: takes no room on disk
    }
    const qint64 storeSize = QFileInfo(dm_->attachmentStore).size();
    // The oversized file comes first, so small.txt in the list shows that the refusal did not end
    // the import. The acknowledgement answers the warning.
    prompts.answerFiles({big, writeFile("small.txt", "s")}).acknowledge();
    window_->menus().action("menu_fujian")->trigger();
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::Warning);
    EXPECT_EQ(prompts.last().text, big + QString::fromUtf8(TAttachmentTable::kTooLarge));
    EXPECT_EQ(listed(), QStringList{"small.txt"});
    // Allows the store to grow by less than 1 MiB (1048576 bytes), enough for the small file but
    // not for any large part of the big one.
    EXPECT_LT(QFileInfo(dm_->attachmentStore).size(), storeSize + (1 << 20));
}

}  // namespace
