/*
 * Drives a TSynEdit with simulated keys and compares text, caret and selection afterwards. Many
 * tests go through tables of cases: set the text, place the caret or selection, press a key,
 * compare. One editor often serves a whole table, which works because setting the text replaces it
 * entirely and clears the undo history. The last test needs a shown, active window, as shortcuts
 * take part in it.
 */
#include "platform/codeedit/TSynEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QTextBlock>

namespace {

// Line and column count from 0; the column is in characters, not display columns.
void putCaret(TSynEdit& edit, int line, int col) {
    QTextCursor c = edit.textCursor();
    c.setPosition(edit.document()->findBlockByNumber(line).position() + col);
    edit.setTextCursor(c);
}

int caretLine(const TSynEdit& edit) { return edit.textCursor().blockNumber(); }
int caretCol(const TSynEdit& edit) { return edit.textCursor().positionInBlock(); }
// Taken from the document, not from lines(), which drops an empty last line.
QString lastLine(const TSynEdit& edit) { return edit.document()->lastBlock().text(); }

// No line break at the end, so the document has exactly n blocks; blockCount would count one more
// otherwise.
QString nLines(int n) { return QStringList(n, QStringLiteral("x")).join(u'\n'); }

TEST(TSynEdit, StartsEmptyInAMonospaceFontWithoutWrapping) {
    TSynEdit edit;
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_TRUE(edit.lines().isEmpty());
    EXPECT_EQ(edit.font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(edit.font().pixelSize(), 13);
    // QFontInfo tells about the font really used, so this checks the substitute where Courier New
    // is missing.
    EXPECT_TRUE(QFontInfo(edit.font()).fixedPitch()) << "falls back to a monospace font";
    EXPECT_EQ(edit.lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST(TSynEdit, GutterHasRoomForTheDigitsOfTheLineCountAndAtLeastTwo) {
    TSynEdit edit;
    const int digit = QFontMetrics(edit.font()).horizontalAdvance(u'9');
    // Both sides of 9 to 10 and 99 to 100 are covered. A row of two digits has to stay first,
    // since it sets twoDigitWidth for the later ones.
    struct {
        int lines;
        int digits;
    } cases[] = {{1, 2}, {9, 2}, {10, 2}, {99, 2}, {100, 3}, {1000, 4}};
    int twoDigitWidth = -1;
    for (const auto& c : cases) {
        edit.setText(nLines(c.lines));
        EXPECT_EQ(edit.gutterDigits(), c.digits) << c.lines << " lines";
        // The viewport's offset inside the contents is the margin really reserved, so a gutter
        // width that was computed but not applied would fail.
        EXPECT_EQ(edit.viewport()->x() - edit.contentsRect().left(), edit.gutterWidth()) << c.lines << " lines";
        if (c.digits == 2)
            twoDigitWidth = edit.gutterWidth();
        EXPECT_EQ(edit.gutterWidth() - twoDigitWidth, (c.digits - 2) * digit) << c.lines << " lines";
    }
    // Shrinks again when lines go, and follows the font.
    edit.setText(nLines(5));
    EXPECT_EQ(edit.gutterWidth(), twoDigitWidth);
    QFont big = edit.font();
    big.setPixelSize(40);
    edit.setFont(big);
    EXPECT_GT(edit.gutterWidth(), twoDigitWidth);
    EXPECT_EQ(edit.viewport()->x() - edit.contentsRect().left(), edit.gutterWidth());
}

TEST(TSynEdit, LinesAndTextFollowTheTextBuffer) {
    TSynEdit edit;
    // lines() drops one final empty entry, not more: "a\n\n" still gives two lines. The last row
    // mixes the three kinds of line break.
    struct {
        const char* text;
        QStringList lines;
    } cases[] = {{"", {}},
                 {"a", {"a"}},
                 {"a\n", {"a"}},
                 {"a\n\n", {"a", ""}},
                 {"\n", {""}},
                 {"a\r\nb\rc", {"a", "b", "c"}}};
    for (const auto& c : cases) {
        edit.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(edit.lines(), c.lines) << c.text;
    }
    edit.setText(QStringLiteral("one\ntwo\nthree"));
    QTextCursor cur = edit.textCursor();
    cur.setPosition(1);
    // Positions count the line break as one character: 1 to 6 runs from the "n" of "one" to just
    // before the "o" of "two".
    cur.setPosition(6, QTextCursor::KeepAnchor);
    edit.setTextCursor(cur);
    EXPECT_EQ(edit.selText(), QStringLiteral("ne\ntw"));
    edit.setSelText(QStringLiteral("X"));
    EXPECT_EQ(edit.text(), QStringLiteral("oXo\nthree"));
    edit.selectAll();
    EXPECT_EQ(edit.selText(), edit.text());
}

TEST(TSynEdit, EnterCopiesTheLeadingWhitespaceAndUndoesAsOneStep) {
    TSynEdit edit;
    edit.setText(QStringLiteral("  \t select"));
    putCaret(edit, 0, 10);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("  \t select\n  \t "));
    EXPECT_EQ(caretLine(edit), 1);
    EXPECT_EQ(caretCol(edit), 4);
    edit.undo();
    EXPECT_EQ(edit.text(), QStringLiteral("  \t select"));
    edit.redo();
    EXPECT_EQ(edit.text(), QStringLiteral("  \t select\n  \t "));
    QTest::keyClicks(&edit, QStringLiteral("from"));
    EXPECT_EQ(edit.lines().last(), QStringLiteral("  \t from"));

    // Inside the indent only what stands before the caret is copied; a selection goes.
    edit.setText(QStringLiteral("    ab"));
    putCaret(edit, 0, 2);
    QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("  \n    ab"));
    edit.setText(QStringLiteral("  abcd"));
    QTextCursor c = edit.textCursor();
    // Positions 3 to 5 are "bc". They go first, leaving "  ad" with the caret behind "a", so "d"
    // moves down behind the two copied spaces.
    c.setPosition(3);
    c.setPosition(5, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("  a\n  d"));
}

struct TabCase {
    const char* text;  // the caret stands at the end
    int tabWidth;
    int column;        // where one Tab takes it
};

class SmartTab : public ::testing::TestWithParam<TabCase> {};

TEST_P(SmartTab, MovesUnderTheNextWordAboveOrToTheNextTabStop) {
    const TabCase& p = GetParam();
    TSynEdit edit;
    edit.setTabWidth(p.tabWidth);
    edit.setText(QString::fromUtf8(p.text));
    edit.moveCursor(QTextCursor::End);
    // value() returns an empty string for an index past the end, needed where the caret stands on
    // an empty last line that lines() leaves out.
    const QString before = edit.lines().value(caretLine(edit));
    QTest::keyClick(&edit, Qt::Key_Tab);
    // Comparing a character position with a column works because the caret's lines in the table
    // hold no tabs.
    EXPECT_EQ(caretCol(edit), p.column);
    EXPECT_EQ(edit.lines().value(caretLine(edit)), before + QString(p.column - before.size(), u' '))
        << "spaces only, no tab character";
}

// Under "select name, id" the caret goes from 0 to 7 and from 7 to 13; at 13 no word follows, so
// the next stop, 16, is taken. In the "\tfoo bar" row the tab ends at column 8, where "foo"
// starts. The row with blank lines shows that they are passed over.
INSTANTIATE_TEST_SUITE_P(TSynEdit, SmartTab, ::testing::Values(
    TabCase{"", 8, 8},
    TabCase{"abc", 4, 4},
    TabCase{"select name, id\n", 8, 7},
    TabCase{"select name, id\n       ", 8, 13},
    TabCase{"select name, id\n             ", 8, 16},
    TabCase{"select name, id\nxy", 8, 7},
    TabCase{"    where\n\n   \n", 8, 4},
    TabCase{"\tfoo bar\n   ", 8, 8},
    TabCase{"ab\n                    ", 4, 24}));

void select(TSynEdit& edit, int fromLine, int fromCol, int toLine, int toCol) {
    const QTextDocument* doc = edit.document();
    QTextCursor c = edit.textCursor();
    c.setPosition(doc->findBlockByNumber(fromLine).position() + fromCol);
    c.setPosition(doc->findBlockByNumber(toLine).position() + toCol, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
}

TEST(TSynEdit, TabAndShiftTabMoveTheSelectedLines) {
    TSynEdit edit;
    edit.setText(QStringLiteral("select a\n  from t\nwhere x"));
    select(edit, 0, 0, 1, 8);
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(edit.text(), QStringLiteral("  select a\n    from t\nwhere x"));
    EXPECT_EQ(edit.selText(), QStringLiteral("  select a\n    from t")) << "the same lines stay selected";

    QTest::keyClick(&edit, Qt::Key_Backtab, Qt::ShiftModifier);
    // The second press finds "select a" already at column 0 and moves only the other line, so the
    // undo below brings back just that line's two spaces.
    QTest::keyClick(&edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("select a\nfrom t\nwhere x")) << "no line goes below column 0";
    EXPECT_EQ(edit.selText(), QStringLiteral("select a\nfrom t"));
    edit.undo();
    EXPECT_EQ(edit.text(), QStringLiteral("select a\n  from t\nwhere x")) << "one undo step per key";

    struct {
        const char* text;
        int fromLine, fromCol, toLine, toCol;
        bool outdent;
        const char* after;
        const char* selected;
    } cases[] = {
        {"a\nb\nc", 0, 0, 2, 0, false, "  a\n  b\nc", "  a\n  b\n"},            // ends at a line start
        {"a\n\n  \nb", 0, 0, 3, 1, false, "  a\n\n  \n  b", "  a\n\n  \n  b"},  // blank lines
        {"abcd", 0, 1, 0, 3, false, "  abcd", "bc"},                            // inside one line
        {"\tx\n y", 0, 0, 1, 2, true, "      x\ny", "      x\ny"},              // a tab turns into spaces
        {"    a b", 0, 6, 0, 6, true, "  a b", ""},  // no selection: the caret's line
        {"    ab", 0, 1, 0, 5, true, "  ab", " a"},  // anchor inside the indent
    };
    for (const auto& c : cases) {
        edit.setText(QString::fromUtf8(c.text));
        select(edit, c.fromLine, c.fromCol, c.toLine, c.toCol);
        if (c.outdent)
            QTest::keyClick(&edit, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(&edit, Qt::Key_Tab);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after)) << c.text;
        EXPECT_EQ(edit.selText(), QString::fromUtf8(c.selected)) << c.text;
    }
    // Still the last row: the caret at 5 moved back by two, while the anchor at 1 lay inside the
    // remaining indent and stayed.
    EXPECT_EQ(caretCol(edit), 3);

    // Shift+Tab without a selection keeps the caret on its character.
    edit.setText(QStringLiteral("    a b"));
    putCaret(edit, 0, 6);
    QTest::keyClick(&edit, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("  a b"));
    EXPECT_EQ(caretCol(edit), 4);
}

TEST(TSynEdit, BackspaceInTheIndentGoesBackToTheIndentOfALineAbove) {
    TSynEdit edit;
    edit.setText(QStringLiteral("begin\n    if x then\n\n        y;\n        "));
    edit.moveCursor(QTextCursor::End);
    // The line above is indented by 8 as well, so it is no target; the blank line is skipped and
    // "if" gives 4. The next press finds "begin" at 0.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(lastLine(edit), QStringLiteral("    "));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(lastLine(edit), QString());
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.lines().size(), 4) << "at the line start Backspace joins lines as usual";
    EXPECT_EQ(edit.lines().last(), QStringLiteral("        y;"));

    // In the tab row the caret is at column 8 and the target is 4, so four spaces replace the tab.
    // In the last row the caret at 3 goes back to 2, which removes one space of four.
    struct {
        const char* text;
        int line, col;
        const char* after;
    } cases[] = {
        {"  a\n      b", 1, 6, "  a\n  b"},          // text after the caret stays
        {"  a\n    ab", 1, 6, "  a\n    a"},         // past the indent: one character
        {"      x", 0, 6, "x"},                      // nothing above: to the line start
        {"    a\n\t", 1, 1, "    a\n    "},          // a tab reaching over the target
        {"  a\n    b", 1, 3, "  a\n   b"},           // caret inside the indent
    };
    for (const auto& c : cases) {
        edit.setText(QString::fromUtf8(c.text));
        putCaret(edit, c.line, c.col);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after)) << c.text;
    }
    // With a selection Backspace just deletes it.
    edit.setText(QStringLiteral("a\n    b"));
    QTextCursor cur = edit.textCursor();
    // The second line starts at 2, so 3 to 5 covers two of its four spaces. Without the check for
    // a selection the caret would count as inside the indent.
    cur.setPosition(3);
    cur.setPosition(5, QTextCursor::KeepAnchor);
    edit.setTextCursor(cur);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("a\n  b"));
}

TEST(TSynEdit, DeleteLineRemovesTheCaretsLine) {
    TSynEdit edit;
    struct {
        int line;
        const char* after;
    } cases[] = {{0, "b\nc"}, {1, "a\nc"}, {2, "a\nb"}};
    for (const auto& c : cases) {
        edit.setText(QStringLiteral("a\nb\nc"));
        // Column 1 is the end of these one-letter lines; for the last line the break before it
        // goes too, so no empty line is left.
        putCaret(edit, c.line, 1);
        QTest::keyClick(&edit, Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after)) << c.line;
    }
    edit.setText(QStringLiteral("only"));
    edit.deleteLine();
    EXPECT_TRUE(edit.text().isEmpty());
    edit.undo();
    EXPECT_EQ(edit.text(), QStringLiteral("only"));
}

TEST(TSynEdit, RemovedKeystrokeReachesTheHooksButNotTheEditor) {
    TSynEdit edit;
    edit.setText(QStringLiteral("select 1"));
    edit.selectAll();
    edit.removeKeystroke(QKeySequence(Qt::CTRL | Qt::Key_X));
    int released = 0;
    edit.OnKeyUp = [&](QKeyEvent* e) {
        if (e->key() == Qt::Key_X && e->modifiers() == Qt::ControlModifier)
            ++released;
        return false;
    };
    // keyClick sends a press and a release; only the press is refused, so the hook counts one.
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("select 1"));
    EXPECT_EQ(edit.selText(), QStringLiteral("select 1"));
    EXPECT_EQ(released, 1);

    // A key still bound works, and OnKeyDown can swallow keys.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.text().isEmpty());
    edit.OnKeyDown = [](QKeyEvent* e) { return e->key() == Qt::Key_A; };
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("bc"));
}

TEST(TSynEdit, WindowShortcutsComeBeforeRemovedKeysAndCtrlD) {
    QWidget window;
    auto* edit = new TSynEdit(&window);
    int copies = 0, bullets = 0;
    auto* copy = new QAction(&window);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QObject::connect(copy, &QAction::triggered, [&] { ++copies; });
    auto* bullet = new QAction(&window);
    bullet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    QObject::connect(bullet, &QAction::triggered, [&] { ++bullets; });
    // Shortcuts work only for actions added to a widget; being its child is not enough.
    window.addActions({copy, bullet});
    window.show();
    window.activateWindow();
    edit->setFocus();
    // Window shortcuts fire only in the active window, hence the wait and the ASSERT.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setText(QStringLiteral("select 1\nfrom dual"));
    edit->selectAll();

    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 0) << "the editor claims its own Copy key";
    edit->removeKeystroke(QKeySequence(Qt::CTRL | Qt::Key_C));
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);

    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
    // The editor does not claim Ctrl+D beforehand, so the action gets it; deleteLine would have
    // left one line.
    EXPECT_EQ(bullets, 1);
    EXPECT_EQ(edit->lines().size(), 2);
}

}  // namespace
