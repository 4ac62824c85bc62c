#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTextCursor>

#include "platform/richedit/RVEditorFixture.h"

namespace {

class UndoLimitTest : public RVEditorFixture {
  protected:
    // `count` edits, each its own undo step: a paragraph "x" added at the end.
    void edit(int count) {
        for (int i = 0; i < count; ++i) {
            QTextCursor c = editor.textCursor();
            c.movePosition(QTextCursor::End);
            c.beginEditBlock();
            c.insertBlock();
            c.insertText(QStringLiteral("x"));
            c.endEditBlock();
            QCoreApplication::processEvents();  // as between two keystrokes
        }
    }
    int length() { return editor.plainTextLength(); }
};

}  // namespace

TEST_F(UndoLimitTest, The201stStepBackDoesNothing) {
    editor.setUndoLimit(200);
    const int start = length();
    edit(250);
    EXPECT_EQ(editor.undoSteps(), 200);
    for (int i = 0; i < 200; ++i)
        editor.undo();
    EXPECT_EQ(length(), start + 100);
    editor.undo();
    EXPECT_EQ(length(), start + 100);
    EXPECT_EQ(editor.undoSteps(), 0);
    EXPECT_EQ(editor.redoSteps(), 200);
    for (int i = 0; i < 201; ++i)
        editor.redo();
    EXPECT_EQ(length(), start + 500);
    // A step back and a new edit: what was undone is gone, the limit still holds.
    editor.undo();
    edit(1);
    EXPECT_EQ(editor.redoSteps(), 0);
    EXPECT_EQ(editor.undoSteps(), 200);
}

TEST_F(UndoLimitTest, LongEditingKeepsTheStackBoundedAndUndoIntact) {
    editor.setUndoLimit(200);
    QString changed;
    QObject::connect(&editor, &TCustomRichView::changed, [&] { changed += QLatin1Char('c'); });
    const int start = length();
    edit(1);
    const int commandsPerStep = editor.document()->availableUndoSteps();
    edit(9999);
    EXPECT_EQ(changed.size(), 10000);  // dropping old steps is no change of the document
    // Qt's own stack never holds more than twice the limit.
    EXPECT_LE(editor.document()->availableUndoSteps(), 2 * 200 * commandsPerStep);
    EXPECT_EQ(editor.undoSteps(), 200);
    while (editor.undoSteps() > 0)
        editor.undo();
    EXPECT_EQ(length(), start + 2 * (10000 - 200));
    EXPECT_EQ(editor.document()->blockCount(), 2 + 10000 - 200);
}

TEST_F(UndoLimitTest, UndoKeysCountAsSteps) {
    editor.setUndoLimit(2);
    const int start = length();
    edit(3);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(length(), start + 2);
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(length(), start + 4);
}

TEST_F(UndoLimitTest, LoadingStartsAFreshCount) {
    editor.setUndoLimit(5);
    edit(3);
    editor.loadModel(RVDocModel{}, editor.rvStyle());
    EXPECT_EQ(editor.undoSteps(), 0);
    edit(7);
    EXPECT_EQ(editor.undoSteps(), 5);
}
