/*
 * Checks highlighting through a real editor by reading the formats on the layouts of its text
 * blocks, which are separate from the document's own character formats. Lines and positions count
 * from 0. Formats are read straight after an edit or a change to the highlighter, so recolouring
 * has to be done when those calls return; only after the highlighter is deleted are pending events
 * run first.
 */
#include "platform/codeedit/TSynSQLSyn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "platform/codeedit/TSynEdit.h"

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// The highlighting format over position pos of a line; an empty format when none.
QTextCharFormat formatAt(const TSynEdit& edit, int line, int pos) {
    const QTextBlock block = edit.document()->findBlockByNumber(line);
    // A range ends before start + length: start 7 and length 2 cover positions 7 and 8.
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (pos >= r.start && pos < r.start + r.length)
            return r.format;
    return {};
}

QColor colorAt(const TSynEdit& edit, int line, int pos) {
    QTextCharFormat f = formatAt(edit, line, pos);
    // An invalid colour means that no foreground was set; foreground() alone would return a
    // default brush, whose colour is black.
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
}

bool boldAt(const TSynEdit& edit, int line, int pos) { return formatAt(edit, line, pos).fontWeight() == QFont::Bold; }

class Highlighting : public ::testing::Test {
  protected:
    void SetUp() override { edit.setHighlighter(&syn); }
    // Declared before edit, so it is destroyed after the editor that uses it.
    TSynSQLSyn syn;
    TSynEdit edit;
};

TEST_F(Highlighting, TokenClassesGetTheirColours) {
    // select starts at 0, 42 is at 7 and 8, 'x' with its quotes at 11 to 13, foo at 16, and the
    // comment at 20 to 26.
    edit.setText(QStringLiteral("select 42, 'x', foo -- note"));
    EXPECT_EQ(colorAt(edit, 0, 0), kMaroon);
    EXPECT_FALSE(boldAt(edit, 0, 0));
    EXPECT_EQ(colorAt(edit, 0, 7), kMaroon);
    EXPECT_TRUE(boldAt(edit, 0, 8));
    EXPECT_EQ(colorAt(edit, 0, 11), kRed);
    EXPECT_EQ(colorAt(edit, 0, 13), kRed);
    EXPECT_FALSE(colorAt(edit, 0, 16).isValid()) << "identifiers keep the editor's colour";
    EXPECT_EQ(colorAt(edit, 0, 20), kGreen);
    EXPECT_FALSE(formatAt(edit, 0, 26).fontItalic());
}

TEST_F(Highlighting, OpenCommentColoursFollowingLinesUntilClosed) {
    edit.setText(QStringLiteral("/* start\nselect\n*/ select"));
    EXPECT_EQ(colorAt(edit, 1, 0), kGreen);
    EXPECT_EQ(colorAt(edit, 2, 0), kGreen);
    EXPECT_EQ(colorAt(edit, 2, 3), kMaroon);

    // Removing the opener recolours the lines below it.
    QTextCursor c(edit.document());
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    EXPECT_EQ(colorAt(edit, 1, 0), kMaroon);
}

TEST_F(Highlighting, QuotedLiteralsOfTheirOwnKind) {
    // Oracle: a q-quoted string spans lines up to its own delimiter, quotes inside and all.
    edit.setText(QStringLiteral("v := q'[it's\n]' ; ' select"));
    EXPECT_EQ(colorAt(edit, 0, 5), kRed);
    EXPECT_EQ(colorAt(edit, 0, 10), kRed);
    EXPECT_EQ(colorAt(edit, 1, 1), kRed);
    EXPECT_NE(colorAt(edit, 1, 3), kRed);
    EXPECT_EQ(colorAt(edit, 1, 6), kRed) << "a lone quote after the literal opens a string";

    syn.setSQLDialect(SqlDialect::MySql);
    edit.setText(QStringLiteral("select x'4D', b'1'"));
    // The prefix letters (7 and 14) and the closing quote (11) must look like the digits.
    EXPECT_EQ(colorAt(edit, 0, 7), kMaroon);
    EXPECT_TRUE(boldAt(edit, 0, 7)) << "a hexadecimal literal is a number";
    EXPECT_TRUE(boldAt(edit, 0, 11));
    EXPECT_TRUE(boldAt(edit, 0, 14));
}

TEST_F(Highlighting, DialectAndAttributeChangesRecolourEveryEditorOfTheHighlighter) {
    TSynEdit second;
    second.setHighlighter(&syn);
    // minus is a keyword for Oracle and top is not; under SqlServer2000 it is the other way round,
    // so the switch must clear one editor's word and colour the other's.
    edit.setText(QStringLiteral("a minus b"));
    second.setText(QStringLiteral("select top 1"));
    EXPECT_EQ(colorAt(edit, 0, 2), kMaroon);
    EXPECT_FALSE(colorAt(second, 0, 7).isValid());

    QSignalSpy changed(&syn, &TSynSQLSyn::changed);
    syn.setSQLDialect(SqlDialect::SqlServer2000);
    syn.setSQLDialect(SqlDialect::SqlServer2000);
    EXPECT_EQ(changed.count(), 1) << "setting the same dialect again changes nothing";
    EXPECT_FALSE(colorAt(edit, 0, 2).isValid());
    EXPECT_EQ(colorAt(second, 0, 7), kMaroon);

    TSynHighlighterAttributes blue;
    blue.foreground = QColor(0, 0, 255);
    blue.italic = true;
    syn.setAttributes(SqlTokenKind::Keyword, blue);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(colorAt(second, 0, 0), QColor(0, 0, 255));
    EXPECT_TRUE(formatAt(second, 0, 0).fontItalic());
}

TEST_F(Highlighting, WithoutHighlighterTheTextIsPlain) {
    edit.setText(QStringLiteral("select 1"));
    ASSERT_EQ(colorAt(edit, 0, 0), kMaroon);
    edit.setHighlighter(nullptr);
    EXPECT_EQ(edit.highlighter(), nullptr);
    EXPECT_TRUE(edit.document()->firstBlock().layout()->formats().isEmpty());
    syn.setSQLDialect(SqlDialect::MySql);  // no longer followed
    EXPECT_TRUE(edit.document()->firstBlock().layout()->formats().isEmpty());

    // A highlighter that goes away leaves its editors plain.
    auto* shortLived = new TSynSQLSyn;
    edit.setHighlighter(shortLived);
    ASSERT_EQ(colorAt(edit, 0, 0), kMaroon);
    delete shortLived;
    // Lets any update the editor has queued run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.highlighter(), nullptr);
    EXPECT_TRUE(edit.document()->firstBlock().layout()->formats().isEmpty());
}

}  // namespace
