/*
 * Checks that the edit commands follow the focus, using a real, active window. Each test puts the
 * focus on one widget, runs a command and then looks at the other widgets as well, to see that
 * they stayed as they were. The note editor's tab is in front at the start and focus() brings up
 * only the SQL tab, so the tests visit the note editor before the SQL editor.
 */
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "editing/EditingFixture.h"

class EditCommandsTest : public EditingFixture {
  protected:
    void SetUp() override {
        EditingFixture::SetUp();
        window->show();
        window->activateWindow();
        // Qt gives a widget the keyboard focus only inside the active window, so the tests wait
        // for activation before they move it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        load({{{QStringLiteral("note"), 0}}});
        sql->setText(QStringLiteral("select 1"));
        memo->setPlainText(QStringLiteral("history"));
    }
    // A widget on a hidden tab page cannot take the focus, hence the tab switch before setFocus
    // for the SQL editor.
    void focus(QWidget* w) {
        if (w == sql)
            pgc2->setCurrentWidget(sql);
        w->setFocus();
        ASSERT_EQ(window->focusWidget(), w);
    }
};

TEST_F(EditCommandsTest, UndoAndRedoActOnTheActiveEditorOnly) {
    caretAt(4);
    editor->insertText(QStringLiteral("s"));
    // The memo is neither of the two editors, so this undo must leave "notes" alone.
    focus(memo);
    editing->edit.tbUnDoClick();
    EXPECT_EQ(editor->plainText(), QStringLiteral("notes"));
    focus(editor);
    editing->edit.tbUnDoClick();
    EXPECT_EQ(editor->plainText(), QStringLiteral("note"));
    editing->edit.tbReDoClick();
    EXPECT_EQ(editor->plainText(), QStringLiteral("notes"));

    focus(sql);
    sql->moveCursor(QTextCursor::End);
    QTest::keyClicks(sql, QStringLiteral(";"));
    editing->edit.tbUnDoClick();
    EXPECT_EQ(sql->toPlainText(), QStringLiteral("select 1"));
    EXPECT_EQ(editor->plainText(), QStringLiteral("notes"));
    editing->edit.tbReDoClick();
    EXPECT_EQ(sql->toPlainText(), QStringLiteral("select 1;"));
}

TEST_F(EditCommandsTest, SelectAllFollowsTheShownTabAndTheActiveControl) {
    focus(editor);
    editing->edit.menuSelectAllClick();
    EXPECT_EQ(editor->selectedText(), QStringLiteral("note"));
    // Drops the note's selection, so that the later hasSelection check proves the memo's select
    // all did not reach the note.
    caretAt(0);
    focus(memo);
    editing->edit.menuSelectAllClick();
    EXPECT_EQ(memo->textCursor().selectedText(), QStringLiteral("history"));
    EXPECT_FALSE(editor->hasSelection());
    focus(sql);
    editing->edit.menuSelectAllClick();
    EXPECT_EQ(sql->selText(), QStringLiteral("select 1"));
}

TEST_F(EditCommandsTest, CopyTakesTheSelectionOfTheActiveControl) {
    select(0, 2);
    focus(editor);
    editing->edit.ToolButton10Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("no"));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
    focus(sql);
    sql->selectAll();
    editing->edit.ToolButton10Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("select 1"));
}
