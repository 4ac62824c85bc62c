// Shared fixture of the main window's tests: a temporary program folder with the
// placeholder, notebooks made by the notebook maker, scripted prompts, and the data
// module with the main window (not shown), driven through their handlers.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/AppPrompts.h"
#include "app/MainMenu.h"
#include "app/TfrmMain.h"
#include "datamodule/Clock.h"
#include "datamodule/HistoryMemo.h"
#include "datamodule/NotebookSchema.h"
#include "datamodule/Settings.h"
#include "datamodule/StatusPanels.h"
#include "datamodule/Tdm.h"
#include "engine/TomePasswordPrompt.h"
#include "maintenance/Maintenance.h"
#include "notebook/ColumnGroup.h"
#include "notebook/Notebook.h"
#include "platform/dbtree/DBTreeView.h"
#include "platform/richedit/RVStream.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/Text936.h"
#include "tools/scrivora-notebook/NotebookMaker.h"

// SetUp() prepares only the folder and the password callback. dm_ and window_ stay null until a
// test calls start() or openSample(), so helpers such as notebook(), selectNode() or status() have
// to wait for that. The order of the members matters: they are destroyed in reverse, the window
// before the data module it refers to, and both before the temporary folder that holds their
// files.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ensureTestApplication();
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path() + QLatin1Char('/');
        ui::ProgramFolder::setPath(folder_);
        notebook_maker::WritePlaceholder(folder_ + "data.lic");
        TAppPrompts::InstallPasswordPrompt();
    }
    // The window goes first because it was built on a reference to *dm_. Program folder, password
    // callback and clock are shared by the whole process, so they are put back here or the next
    // test would inherit them.
    void TearDown() override {
        window_.reset();
        dm_.reset();
        ui::ProgramFolder::setPath(QString());
        tome::SetPasswordPrompt({});
        TClock::setSource({});
        EXPECT_TRUE(prompts.allAnswered()) << "answers left unused";
    }

    QString makeNotebook(const QString& name, notebook_maker::NotebookOptions options = sampleOptions()) {
        // options is a copy, so filling in the folder does not reach the caller; a folder the test
        // has set is kept.
        if (options.exportFolder.isEmpty())
            options.exportFolder = folder_ + "export";
        const QString path = folder_ + name;
        notebook_maker::MakeNotebook(path, options);
        return path;
    }
    static notebook_maker::NotebookOptions sampleOptions() {
        notebook_maker::NotebookOptions o;
        o.sample = true;
        return o;
    }
    void writeDefaultIni(const QString& line) {
        QFile f(folder_ + QString::fromUtf8(notebook::schema::kDefaultDatabaseFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(ui::Text936::encode(line)) + "\r\n");
    }
    TfrmMain& start() {
        dm_ = std::make_unique<Tdm>();
        window_ = std::make_unique<TfrmMain>(*dm_);
        // A restart request is only counted, so a test can check restarts_.
        window_->OnRestart = [this] { ++restarts_; };
        return *window_;
    }
    // A sample notebook as the default database, opened as at program start.
    TfrmMain& openSample(const QString& name = QStringLiteral("n.mdb")) {
        makeNotebook(name);
        writeDefaultIni(name);
        start();
        window_->ChooseDatabase(true);
        return *window_;
    }
    // Closes the window as the user does and opens the same notebook in a new one.
    TfrmMain& restart() {
        // close() comes before the reset so that the window's closing code runs while the data
        // module still exists. References returned by an earlier start() or openSample() are dead
        // afterwards; use the one returned here.
        window_->close();
        window_.reset();
        dm_.reset();
        start();
        window_->ChooseDatabase(true);
        return *window_;
    }

    TNotebook& notebook() { return window_->notebook(); }
    tome::TTomeTable& tree() { return dm_->ttTree; }
    int currentId() { return tree().FieldByName("pr_id")->AsInteger(); }
    // Selects a node as a click in the tree does.
    void selectNode(int prId) {
        // ASSERT_EQ leaves only this helper when it fails, not the test that called it. The check
        // reads the table's pr_id, so it proves that the data module followed the tree.
        window_->tree->setCurrentIndex(window_->tree->indexOfKey(prId));
        ASSERT_EQ(currentId(), prId);
    }
    // A mouse click on the node, as the user selects it.
    void clickNode(int prId) {
        dbtree::TDBTreeView& tree = *window_->tree;
        tree.scrollTo(tree.indexOfKey(prId));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                          tree.visualRect(tree.indexOfKey(prId)).center());
        ASSERT_EQ(currentId(), prId);
    }
    void selectColumn(const QString& name) {
        const int index = indexOfColumn(name);
        ASSERT_GE(index, 0) << name.toStdString();
        // ColumnSelected() takes no argument, so the new index has to be set before it is called.
        window_->rg1->setItemIndex(index);
        notebook().columns.ColumnSelected();
    }
    int indexOfColumn(const QString& name) {
        for (int i = 0; i < window_->rg1->count(); ++i) {
            // Compares the name taken out of the item's text, so an item that shows more than its
            // name is still found.
            if (TColumnGroup::ColumnNameOf(window_->rg1->itemText(i)) == name)
                return i;
        }
        return -1;
    }
    QString itemText(const QString& column) { return window_->rg1->itemText(indexOfColumn(column)); }
    // The id of the first node titled `title`, found in the tree without moving.
    int nodeId(const QString& title) {
        // Walks the tree with a stack, starting from the children of key 0. Top-level keys 1 and 2
        // are visited as 2, everything below 2, then 1, so among equal titles the later sibling
        // wins.
        std::vector<int64_t> pending = window_->tree->childKeys(0);
        while (!pending.empty()) {
            const int64_t key = pending.back();
            pending.pop_back();
            if (window_->tree->nodeText(key) == title)
                return static_cast<int>(key);
            for (int64_t child : window_->tree->childKeys(key))
                pending.push_back(child);
        }
        ADD_FAILURE() << "no node " << title.toStdString();
        return -1;
    }
    // The text of a stored document, read straight from the table.
    QString storedText(int prId, const char* column) {
        const dataset::TBookmark mark = tree().GetBookmark();
        // Locate() moves the table's current record. With the controls disabled until the bookmark
        // is restored, the window does not follow that move. A node that is not found or a
        // document that cannot be read gives an empty text.
        tree().DisableControls();
        QString text;
        if (tree().Locate("pr_id", prId, 0)) {
            TRVStyle sheet;
            RVDocModel doc;
            if (RVStream::read(QByteArray::fromStdString(tree().FieldByName(column)->AsString()), sheet, doc))
                text = doc.plainText();
        }
        tree().GotoBookmark(mark);
        tree().EnableControls();
        return text;
    }
    QString status(int panel) { return window_->stat1->panelText(panel); }
    QString memo() { return window_->meminfo->toPlainText(); }
    void type(const QString& text) { window_->RichViewEdit1->insertText(text); }
    QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared before scoped_, which refers to it and so has to be destroyed first. The callback
    // turns a message from the scripted prompts into a test failure.
    ui::ScriptedPrompts prompts{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    ui::ScopedPrompts scoped_{prompts};
    QTemporaryDir dir_;
    QString folder_;
    std::unique_ptr<Tdm> dm_;
    std::unique_ptr<TfrmMain> window_;
    int restarts_ = 0;
};
