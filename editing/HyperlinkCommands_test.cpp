/*
 * Tests the link dialog on its own and the link commands inside the editing object, whose size box
 * handler gives a link its size. The modal dialog is replaced by a function that fills in the
 * fields and reports OK or Cancel; file choices and questions are answered from a script, and a
 * recording shell notes targets instead of opening them. Results are read back from the editor's
 * model as runs with a style and a tag, the tag being the link's target.
 */
#include "editing/HyperlinkCommands.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "editing/EditingFixture.h"
#include "editing/TfrmUrl.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/ui/RecordingShell.h"

namespace {

TEST(TfrmUrlTest, ChoosingALocalFileFillsTheTargetAndAnEmptyTitle) {
    ui::ensureTestApplication();
    // A message without a scripted answer fails the test instead of waiting for a user.
    ui::ScriptedPrompts prompts([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    ui::ScopedPrompts scoped(prompts);
    struct Case {
        const char* name;
        const char* chosen;  // nullptr: the dialog is cancelled
        const char* title;   // the title before
        const char* url;     // the target after
        const char* after;   // the title after
    } cases[] = {
        {"file chosen", "/home/u/notes/a.txt", "", "/home/u/notes/a.txt", "a.txt"},
        {"cancelled on the initial text", nullptr, "", "http://", "//"},
        {"a title is kept", "/tmp/b.sql", "mine", "/tmp/b.sql", "mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmUrl form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("创建超级链接"));
        EXPECT_EQ(form.edtURL->text(), QStringLiteral("http://"));
        form.edtTitle->setText(QString::fromUtf8(c.title));
        if (c.chosen)
            prompts.answerFile(QString::fromUtf8(c.chosen));
        else
            prompts.cancel();
        // The file dialog runs inside this call, so its answer has to be queued before.
        form.openFileClick();
        EXPECT_EQ(prompts.last().file.filter, QStringLiteral("所有文件(*.*)|*.*"));
        EXPECT_EQ(form.edtURL->text(), QString::fromUtf8(c.url));
        EXPECT_EQ(form.edtTitle->text(), QString::fromUtf8(c.after));
    }
    EXPECT_EQ(TfrmUrl::fileNamePart(QStringLiteral("C:\\docs\\x.doc")), QStringLiteral("x.doc"));
    // After a colon forward slashes stay in the name, while in the path above the last backslash
    // ends the folder part.
    EXPECT_EQ(TfrmUrl::fileNamePart(QStringLiteral("http://host/page")), QStringLiteral("//host/page"));
}

// The link commands of the program's editing object, with its size box handler.
class HyperlinkTest : public EditingFixture {
  protected:
    // Reads the first paragraph only, which is enough for these one-paragraph texts; at() throws
    // if the document has no block.
    std::vector<RVItem> items() { return editor->toModel().blocks.at(0).para.items; }
    const TRVTextStyle& styleOf(const RVItem& item) { return editor->rvStyle().text(item.text.style); }
    QString text() const { return editor->plainText(); }

    THyperlinkCommands* links = nullptr;
    void SetUp() override {
        EditingFixture::SetUp();
        // The editing object exists only once the base SetUp has run, so the pointer is taken
        // afterwards, anew for each test.
        links = &editing->links;
    }
};

TEST_F(HyperlinkTest, ALinkTakesTheSizeAroundItAndIsFollowedByASpaceInTheOldStyle) {
    // Text at 14 pt.
    TRVTextStyle big = editor->rvStyle().text(0);
    // A copy of style 0 that differs in size alone, so a link of 14 can only have got its size
    // from the surrounding text.
    big.size = 14;
    RVDocModel doc;
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("see "), 0));
    TRVStyle sheet;
    sheet.textStyles.push_back(big);
    // The paragraph was built with style 0 and is moved to the new style here, once its number,
    // the last in the sheet, is known.
    doc.blocks[0].para.items[0].text.style = int(sheet.textStyles.size()) - 1;
    editor->loadModel(doc, sheet);
    const int bigNo = int(sheet.textStyles.size()) - 1;
    // Position 4 is the end of "see ".
    caretAt(4);
    // Stands in for the modal dialog: it sees the initial target, fills in both fields and returns
    // true as OK would.
    links->OnShowDialog = [](TfrmUrl& form) {
        EXPECT_EQ(form.edtURL->text(), QStringLiteral("http://"));
        form.edtTitle->setText(QStringLiteral("Scrivora"));
        form.edtURL->setText(QStringLiteral("http://example.org/"));
        return true;
    };
    links->menuURLClick();
    EXPECT_EQ(text(), QStringLiteral("see Scrivora "));
    const std::vector<RVItem> runs = items();
    // The three runs are "see ", the link and the space after it.
    ASSERT_EQ(runs.size(), 3u);
    const TRVTextStyle& link = styleOf(runs[1]);
    EXPECT_EQ(runs[1].text.tag, QStringLiteral("http://example.org/"));
    EXPECT_TRUE(link.hyperlink);
    EXPECT_TRUE(link.bold);
    EXPECT_TRUE(link.underline);
    EXPECT_EQ(link.color, QColor(255, 0, 0));
    // Bold, underline and red belong to the link style; the size is the one property taken from
    // the surroundings.
    EXPECT_EQ(link.size, 14);
    EXPECT_EQ(runs[2].text.text, QStringLiteral(" "));
    EXPECT_EQ(runs[2].text.style, bigNo);
    // An empty tag shows that the space isn't part of the link.
    EXPECT_TRUE(runs[2].text.tag.isEmpty());
    // Typing goes on in the surrounding style.
    editor->insertText(QStringLiteral("more"));
    EXPECT_EQ(items().back().text.style, bigNo);
    // One undo takes the link back.
    editor->undo();
    editor->undo();
    EXPECT_EQ(text(), QStringLiteral("see "));
}

TEST_F(HyperlinkTest, ACancelledDialogChangesNothing) {
    load({{{QStringLiteral("plain"), 0}}});
    caretAt(5);
    const int before = editor->currentTextStyleNo();
    links->OnShowDialog = [](TfrmUrl&) { return false; };
    links->menuURLClick();
    EXPECT_EQ(text(), QStringLiteral("plain"));
    EXPECT_EQ(editor->currentTextStyleNo(), before);
    // No undo step may remain, not even an empty one: the command has to return before it opens
    // its undo group.
    EXPECT_FALSE(editor->document()->isUndoAvailable());
}

TEST_F(HyperlinkTest, FollowingALinkAsksFirstAndOpensOnlyOnYes) {
    ui::RecordingShell shell;
    ui::ScopedShell scopedShell(shell);
    RVDocModel doc;
    RVParagraph p;
    // Style 4 of the default sheet is the link style, and the third argument becomes the tag that
    // a click hands over as the target.
    p.items.push_back(RVItem::makeText(QStringLiteral("link"), 4, QStringLiteral("/tmp/a.txt")));
    doc.addParagraph(p);
    editor->loadModel(doc, TRVStyle());
    window->resize(600, 400);
    // A click needs pixel positions, so the window is sized, shown and laid out before the cursor
    // rectangle is asked for. Ten pixels to the right of the text's start falls inside "link".
    window->show();
    editor->format();
    const QPoint at = editor->cursorRect(QTextCursor(editor->document())).center() + QPoint(10, 0);
    // No comes first, while the shell's record is still empty; after Yes it holds exactly one
    // target.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        yes ? prompts.answerYes() : prompts.answerNo();
        QMouseEvent press(QEvent::MouseButtonPress, at, editor->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::ControlModifier);
        // A scroll area receives its mouse events through the viewport. sendEvent returns after
        // the handler has finished, so the question has been asked and answered by the next line.
        QApplication::sendEvent(editor->viewport(), &press);
        ASSERT_EQ(prompts.last().kind, ui::PromptKind::Confirm);
        EXPECT_EQ(prompts.last().text, QStringLiteral("打开文件?\r\n/tmp/a.txt"));
        EXPECT_EQ(prompts.last().defaultValue, QStringLiteral("No"));
        EXPECT_EQ(shell.opened(), yes ? QStringList{QStringLiteral("/tmp/a.txt")} : QStringList{});
    }

    // Yes on a desktop without a program for the target: the user is told.
    shell.setResult(false);
    // Two prompts follow one another here: the question, answered Yes, and then the warning, which
    // is acknowledged.
    prompts.answerYes().acknowledge();
    QMouseEvent press(QEvent::MouseButtonPress, at, editor->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(editor->viewport(), &press);
    EXPECT_EQ(prompts.last().text, QStringLiteral("/tmp/a.txt") + QString::fromUtf8(ui::kNoApplication));
}

}  // namespace
