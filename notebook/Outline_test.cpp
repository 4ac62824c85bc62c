/*
 * Checks that the outline list follows the headings of the shown document when the node, the
 * column or a heading changes. The list is read back from its widget, and the caret is placed by
 * paragraph number, so the tests rely on the paragraph layout of the sample document. Headings are
 * entered through the prompt, whose answer is set before the command runs.
 */
#include "notebook/Outline.h"

#include <QListWidget>
#include <QScrollBar>

#include "app/MainWindowTestFixture.h"

namespace {

class OutlineTest : public MainWindowTest {
  protected:
    QStringList lines() {
        QStringList l;
        for (int i = 0; i < window_->lstPoint->count(); ++i)
            l << window_->lstPoint->item(i)->text();
        return l;
    }
    // Moves the caret to the start of paragraph `n`, selecting `length` characters.
    void caretTo(int n, int length = 0) {
        QTextCursor c(window_->RichViewEdit1->document()->findBlockByNumber(n));
        // KeepAnchor leaves the anchor at the start of the paragraph, so the characters passed
        // over become the selection. Length 0 moves nothing and selects nothing.
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, length);
        window_->RichViewEdit1->setTextCursor(c);
    }
};

}  // namespace

TEST_F(OutlineTest, HeadingsOfTheShownDocumentFollowNodeAndColumn) {
    openSample();
    selectNode(nodeId(QStringLiteral("大纲标题")));
    selectColumn("other");
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("什么是大纲"), QStringLiteral("跳转")}));
    selectColumn("java2");
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(OutlineTest, InsertProposesTheSelectionStoresAtOnceAndKeepsDocumentOrder) {
    TfrmMain& w = openSample();
    const int node = nodeId(QStringLiteral("大纲标题"));
    selectNode(node);
    selectColumn("other");
    // Paragraph 1 lies between the two headings.
    caretTo(1, 2);
    const QString proposal = w.RichViewEdit1->selectedText();
    prompts.answerText(QStringLiteral("新标题"));
    w.menus().action("N4")->trigger();
    EXPECT_EQ(prompts.last().caption, QStringLiteral("大纲设置"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("请输入大纲标题     "));
    EXPECT_EQ(prompts.last().defaultValue, proposal);
    // No save command was given: the callback that TNotebook hands to the outline has stored the
    // document.
    EXPECT_EQ(status(TStatusPanels::State), QStringLiteral("已保存。"));
    EXPECT_FALSE(notebook().documents.modifiedFlag());
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("什么是大纲"), QStringLiteral("新标题"), QStringLiteral("跳转")}));

    // The same item again replaces its heading; cancelling changes nothing.
    caretTo(1);
    prompts.answerText(QStringLiteral("改名"));
    w.menus().action("menu_title")->trigger();
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("什么是大纲"), QStringLiteral("改名"), QStringLiteral("跳转")}));
    prompts.cancel();
    w.menus().action("N4")->trigger();
    EXPECT_EQ(lines().size(), 3);

    // The heading travels with the stored document.
    selectColumn("java2");
    // Leaving the column and coming back makes the editor show the stored document again, so the
    // heading must have been saved with it.
    selectColumn("other");
    EXPECT_EQ(lines().at(1), QStringLiteral("改名"));
}

// Both headings get the same name, so a jump that searched by name would land on one place for
// both rows.
TEST_F(OutlineTest, DuplicateNamesJumpToTheirOwnHeading) {
    TfrmMain& w = openSample();
    selectNode(nodeId(QStringLiteral("大纲标题")));
    selectColumn("java2");
    TRichViewEdit& e = *w.RichViewEdit1;
    // A small editor makes the 80 lines overflow, which gives the scroll bar a range to move in.
    e.resize(300, 120);
    for (int i = 0; i < 80; ++i)
        e.insertText(QStringLiteral("line %1\n").arg(i));
    for (int paragraph : {10, 60}) {
        caretTo(paragraph);
        prompts.answerText(QStringLiteral("同名"));
        notebook().InsertHeading();
    }
    ASSERT_EQ(lines(), (QStringList{QStringLiteral("同名"), QStringLiteral("同名")}));
    e.format();
    // setCurrentRow does not emit itemClicked, so the jump is called directly.
    w.lstPoint->setCurrentRow(1);
    notebook().outline.JumpToSelected();
    const int second = e.verticalScrollBar()->value();
    w.lstPoint->setCurrentRow(0);
    notebook().outline.JumpToSelected();
    const int first = e.verticalScrollBar()->value();
    EXPECT_LT(first, second);
    // The position is rounded down to a whole scroll step, as JumpToSelected does it.
    EXPECT_EQ(first, e.checkpointY(0) / e.verticalScrollStep() * e.verticalScrollStep());
}
