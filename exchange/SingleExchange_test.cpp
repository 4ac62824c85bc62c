/*
 * Drives the export and import commands through the main window's menu actions, with scripted
 * prompts and a recording shell in place of real dialogs and programs. Each answer is queued
 * before its action is triggered, because the prompts are asked while trigger() runs. The checks
 * then read the recorded questions, the written files, the memo and the stored notebook text.
 */
#include "exchange/SingleExchange.h"

#include "app/MainWindowTestFixture.h"

#include "platform/richedit/RVRtf.h"
#include "platform/ui/RecordingShell.h"

namespace {

class SingleExchangeTest : public MainWindowTest {
  protected:
    ui::RecordingShell shell_;
    // Declared after shell_, which it refers to, so it is destroyed first.
    ui::ScopedShell scopedShell_{shell_};
};

// Exports b, imports that file while a is shown, then leaves a. The stored text of a must then
// equal b's, which shows that the save went to the node on show during the import, not to the one
// clicked next.
TEST_F(SingleExchangeTest, AnImportedDocumentIsStoredIntoTheNodeThatWasShown) {
    TfrmMain& w = openSample();
    const int a = nodeId(QStringLiteral("分页查询"));
    const int b = nodeId(QStringLiteral("SQL 笔记"));
    selectNode(b);
    selectColumn("oracle");
    const QString file = folder_ + "b.bin";
    prompts.answerFile(file);
    w.menus().action("menu_export_doc")->trigger();
    EXPECT_EQ(prompts.last().file.fileName, QStringLiteral("SQL 笔记"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("数据文件(*.bin)|*.bin"));
    // Node b is still shown, so the editor's bytes are the ones just exported.
    EXPECT_EQ(fileBytes(file), w.RichViewEdit1->saveToBytes());

    clickNode(a);
    prompts.answerFile(file);
    w.menus().action("menu_import_doc")->trigger();
    EXPECT_TRUE(prompts.last().file.fileName.isEmpty());
    // The import alone only marks the document as changed; storing waits for the next save.
    EXPECT_TRUE(notebook().documents.modifiedFlag());
    const QString imported = storedText(b, "oracle");
    // Leaving a is what triggers that save.
    clickNode(b);
    EXPECT_EQ(storedText(a, "oracle"), imported);
}

TEST_F(SingleExchangeTest, WordExportAppendsDocAndOpensOnYes) {
    TfrmMain& w = openSample();
    selectNode(nodeId(QStringLiteral("分页查询")));
    // The title is changed through the table to plain "Notes", which the save dialog must then
    // propose as the file name.
    notebook().tree.EditNode();
    tree().Edit();
    tree().FieldByName("pr_name")->SetAsString("Notes");
    tree().Post();
    selectColumn("oracle");
    const QString out = folder_ + "out/";
    QDir().mkpath(out);

    prompts.answerFile(out + "Notes").answerYes();
    w.menus().action("menu_export_word")->trigger();
    // Two prompts were asked: front() is the save dialog, last() the question whether to open the
    // file.
    EXPECT_EQ(prompts.asked().front().file.fileName, "Notes");
    EXPECT_EQ(prompts.asked().front().text, QStringLiteral("Word格式文档(*.doc)|*.doc"));
    EXPECT_EQ(prompts.last().text, QString::fromUtf8(TSingleExchange::kOpenQuestion));
    EXPECT_EQ(prompts.last().defaultValue, "No");
    EXPECT_EQ(shell_.opened(), QStringList{out + "Notes.doc"});
    const QByteArray rtf = fileBytes(out + "Notes.doc");
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    TRVStyle sheet;
    RVDocModel doc;
    // Read back through the RTF reader, so text lost in writing shows up as a difference from the
    // editor.
    ASSERT_TRUE(RVRtf::read(rtf, sheet, doc));
    EXPECT_EQ(doc.plainText().trimmed(), w.RichViewEdit1->plainText().trimmed());

    // The existing file chosen: a second ".doc"; No opens nothing.
    prompts.clear();
    prompts.answerFile(out + "Notes.doc").answerNo();
    w.menus().action("menu_export_word")->trigger();
    EXPECT_TRUE(QFileInfo::exists(out + "Notes.doc.doc"));
    // The shell's record is not cleared between the steps, so 1 is still the first export's
    // opening.
    EXPECT_EQ(shell_.opened().size(), 1);

    // A place that cannot be written: the memo line, nothing asked or opened.
    prompts.answerFile(folder_ + "missing/dir/Notes");
    w.menus().action("menu_export_word")->trigger();
    // The memo names the path as chosen, without ".doc".
    EXPECT_TRUE(memo().contains(QStringLiteral("保存出错:") + folder_ + "missing/dir/Notes"));
    EXPECT_EQ(shell_.opened().size(), 1);

    // Yes on a desktop without a program for ".doc": the user is told, not left waiting.
    shell_.setResult(false);
    prompts.clear();
    // Three answers for three prompts: the file, Yes to opening it, and the warning that no
    // program took it.
    prompts.answerFile(out + "Notes").answerYes().acknowledge();
    w.menus().action("menu_export_word")->trigger();
    EXPECT_EQ(prompts.last().text, out + "Notes.doc" + QString::fromUtf8(ui::kNoApplication));
    shell_.setResult(true);
}

}  // namespace
