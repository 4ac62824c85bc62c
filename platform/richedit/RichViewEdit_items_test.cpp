// Items next to tables, empty paragraphs under conversions, and headings that stay on
// their text while the user edits around them.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "platform/richedit/RVEditorFixture.h"
#include "platform/richedit/RVFormat.h"

namespace {

// Checks checkpoints from two sides: headings() asks the live editor for positions,
// storedHeadings() goes through toModel(). A checkpoint that sits at the right position but would
// be saved on the wrong item shows up only in the second.
class ItemsTest : public RVEditorFixture {
  protected:
    // The document's checkpoints as "name@position".
    QStringList headings() {
        QStringList out;
        for (const TRVCheckpointInfo& c : editor.checkpoints())
            out << QStringLiteral("%1@%2").arg(c.name).arg(c.position);
        return out;
    }
    // The checkpoints as the stored document holds them: "name:text of its item".
    QStringList storedHeadings() {
        QStringList out;
        for (const RVBlock& b : editor.toModel().blocks)
            for (const RVItem& item : b.para.items)
                if (item.checkpoint)
                    out << item.checkpoint->name + QLatin1Char(':') + item.text.text;
        return out;
    }
    // Turns a paragraph number into a caret position, so the tests need not count characters.
    // Numbers start at 0 and include empty paragraphs.
    int blockStart(int no) { return editor.document()->findBlockByNumber(no).position(); }
};

// The position right after a table borders on two items. Both the item lookup and the checkpoint
// must choose the paragraph below, not the table.
TEST_F(ItemsTest, TheItemRightAfterATableIsTheNextParagraphs) {
    RVDocModel doc;
    RVBlock table;
    table.table = std::make_shared<RVTable>(RVTable::make(2, 2));
    doc.blocks.push_back(table);
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("below"), 0));
    editor.loadModel(doc, RVTestDocs::sheet());
    // The cells' paragraphs come earlier in the document, so the last block is the paragraph under
    // the table.
    const int below = editor.document()->lastBlock().position();
    caretAt(below);
    const TRVItemScope scope = editor.itemScope();
    const int no = editor.caretItemNo();
    ASSERT_GE(no, 0);
    EXPECT_EQ(scope.itemKind(no), TRVItemKind::Text);
    EXPECT_EQ(scope.item(no).start, below);
    EXPECT_TRUE(scope.isParaStart(no));
    // The whole table is one item in this scope, so the item before the paragraph is the table and
    // not its last cell.
    EXPECT_EQ(scope.itemKind(no - 1), TRVItemKind::Table);

    editor.setCheckpointAtCaret(QStringLiteral("after the table"), QStringLiteral("1"));
    EXPECT_EQ(headings(), QStringList{QStringLiteral("after the table@%1").arg(below)});
}

TEST_F(ItemsTest, AConversionOverASelectionConvertsItsEmptyParagraphs) {
    RVDocModel doc;
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("text"), 0));
    doc.addParagraph(RVTestDocs::paragraph(QString(), 0));
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("more"), 0));
    doc.addParagraph(RVTestDocs::paragraph(QString(), 0));
    editor.loadModel(doc, RVTestDocs::sheet());
    std::vector<int> seen;
    // Records every style it is asked about and answers 3 for each, so the test can check both the
    // calls and the result.
    editor.OnStyleConversion = [&](int style, int) {
        seen.push_back(style);
        return 3;
    };
    editor.selectAll();
    editor.applyStyleConversion(6);
    // All four paragraphs have style 0, and the handler is asked once per distinct style, not once
    // per paragraph.
    EXPECT_EQ(seen, std::vector<int>{0});
    for (const int blank : {1, 3}) {
        SCOPED_TRACE(blank);
        caretAt(blockStart(blank));
        EXPECT_EQ(editor.currentTextStyleNo(), 3);
        // Typing proves that the converted style is really used for new text and not just reported
        // at the caret.
        editor.insertText(QStringLiteral("typed"));
        EXPECT_EQ(editor.toModel().blocks[blank].para.items[0].text.style, 3);
    }
    // An empty paragraph outside the selection keeps its style.
    editor.loadModel(doc, RVTestDocs::sheet());
    // Covers "text" from 0 to 4 and stops before the paragraph break, so the empty paragraph at 5
    // lies outside.
    select(0, 4);
    editor.applyStyleConversion(6);
    caretAt(blockStart(1));
    EXPECT_EQ(editor.currentTextStyleNo(), 0);
}

// An empty paragraph has no text to hold a checkpoint, so this follows one from the blank
// paragraph to the text typed there, through a split and through a reload.
TEST_F(ItemsTest, AHeadingOnAnEmptyParagraphStaysOnTheTextTypedThere) {
    RVDocModel doc;
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("intro"), 0));
    doc.addParagraph(RVTestDocs::paragraph(QString(), 0));
    editor.loadModel(doc, RVTestDocs::sheet());
    // "intro" takes positions 0 to 4 and its break 5, so the blank paragraph starts at 6.
    const int blank = blockStart(1);
    caretAt(blank);
    editor.setCheckpointAtCaret(QStringLiteral("H"), QStringLiteral("1"));
    QTest::keyClicks(&editor, QStringLiteral("Title"));
    caretAt(blank);
    // Return in front of "Title" leaves an empty paragraph at 6 and pushes the text to 7. The
    // heading has to go with the text, hence blank + 1 below.
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.plainText(), QStringLiteral("intro\n\nTitle"));
    EXPECT_EQ(headings(), QStringList{QStringLiteral("H@%1").arg(blank + 1)});
    EXPECT_EQ(storedHeadings(), QStringList{QStringLiteral("H:Title")});
    // Reloaded, it is still there.
    const RVDocModel stored = editor.toModel();
    editor.loadModel(stored, editor.rvStyle());
    EXPECT_EQ(headings(), QStringList{QStringLiteral("H@%1").arg(blank + 1)});
    // A heading on a paragraph that stays empty stays on it.
    caretAt(blank);
    editor.setCheckpointAtCaret(QStringLiteral("E"), QStringLiteral("1"));
    // The empty paragraph now has its own heading, stored with an empty item text, and the one on
    // "Title" is not disturbed.
    EXPECT_EQ(storedHeadings(), (QStringList{QStringLiteral("E:"), QStringLiteral("H:Title")}));
}

TEST_F(ItemsTest, MovedTextTakesItsHeadingAlongInOneUndoStep) {
    // "plain bold plain again" / "second paragraph"; a heading on "second paragraph".
    caretAt(25);
    // The caret at 25 is inside "second paragraph", so the checkpoint goes to that item, which
    // starts at 23.
    editor.setCheckpointAtCaret(QStringLiteral("H"), QStringLiteral("1"));
    // The first paragraph has 22 characters and a break, so the second runs from 23 to 39.
    // Selecting exactly that leaves its empty paragraph behind, seen as the trailing line break
    // below.
    select(23, 39);
    ASSERT_TRUE(editor.moveSelection(0));
    EXPECT_EQ(editor.plainText(), QStringLiteral("second paragraphplain bold plain again\n"));
    EXPECT_EQ(headings(), QStringList{QStringLiteral("H@0")});
    EXPECT_EQ(storedHeadings(), QStringList{QStringLiteral("H:second paragraph")});
    // Moving onto itself does nothing.
    select(0, 6);
    EXPECT_FALSE(editor.moveSelection(3));
    // A single undo must restore both the text and the heading's old position; the refused move
    // before it must not have added a step.
    editor.undo();
    EXPECT_EQ(editor.plainText(), QStringLiteral("plain bold plain again\nsecond paragraph"));
    EXPECT_EQ(headings(), QStringList{QStringLiteral("H@23")});
    // A move forward lands where the position was before the text left.
    select(0, 6);
    // Taking out the 6 characters of "plain " turns 22 into 16, the end of the remaining "bold
    // plain again".
    ASSERT_TRUE(editor.moveSelection(22));
    EXPECT_EQ(editor.plainText(), QStringLiteral("bold plain againplain \nsecond paragraph"));
}

}  // namespace

namespace {

// Converts a document of 1200 paragraphs, large enough to scroll, and checks that page size,
// layout and the visible place come through.
TEST_F(ItemsTest, ALargeConversionIsLaidOutWithThePageSizeKept) {
    RVDocModel doc;
    // Styles 0 and 1 alternate, so the conversion meets two styles and neighbouring paragraphs
    // differ.
    for (int i = 0; i < 1200; ++i)
        doc.addParagraph(RVTestDocs::paragraph(QString(100, QLatin1Char('w')), i % 2));
    editor.loadModel(doc, RVTestDocs::sheet());
    editor.format();
    const QSizeF page = editor.document()->pageSize();
    const qreal height = editor.document()->size().height();
    editor.OnStyleConversion = [](int, int) { return 5; };  // 12 pt instead of 10
    editor.selectAll();
    editor.applyStyleConversion(6);
    EXPECT_EQ(editor.document()->pageSize(), page);
    const QTextBlock last = editor.document()->lastBlock();
    EXPECT_EQ(RVFormat::textStyleOf(last.begin().fragment().charFormat()), 5);
    // Laid out in the new size to the end.
    editor.document()->documentLayout()->blockBoundingRect(last);
    EXPECT_GT(editor.document()->size().height(), height);

    // Seen from the middle of the document, the view keeps the line at its top.
    editor.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = editor.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    // Near the top the view could hold its place by chance, so the check below means something
    // only when scrolled well down.
    ASSERT_GT(bar->value(), 1000);
    // The paragraph number is compared, not the scroll value, because the same text has another
    // height once the style changes.
    const int seen = editor.cursorForPosition(QPoint(0, 0)).blockNumber();
    editor.OnStyleConversion = [](int, int) { return 0; };
    editor.applyStyleConversion(6);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.cursorForPosition(QPoint(0, 0)).blockNumber(), seen);
}

}  // namespace

namespace {

// Replaces across 1200 paragraphs while the view shows the middle and the caret is at the start.
// The view must stay, the caret must end after the last replacement, and one undo must take
// everything back.
TEST_F(ItemsTest, ALargeReplaceAllKeepsTheViewAndEndsAtTheLastReplacement) {
    struct Case {
        const char* name;
        const char* text;  // each of the 1200 paragraphs ends in it
        const char* find;
        const char* replacement;
    } cases[] = {
        {"one hit per paragraph", "needle", "needle", "pin"},
        {"overlapping hits: the last is not the farthest", "aaa", "aa", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RVDocModel doc;
        for (int i = 0; i < 1200; ++i)
            doc.addParagraph(
                RVTestDocs::paragraph(QString(100, QLatin1Char('w')) + QLatin1String(c.text), i % 2));
        editor.loadModel(doc, RVTestDocs::sheet());
        editor.show();
        editor.format();
        QCoreApplication::processEvents();
        const QString before = editor.plainText();
        QScrollBar* bar = editor.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        ASSERT_GT(bar->value(), 1000);
        const int seen = editor.cursorForPosition(QPoint(0, 0)).blockNumber();
        // Replacing works from the caret on, so the caret goes to the start. That scrolls to the
        // top, so the bar is set to the middle again, where the top paragraph was noted.
        editor.moveCursor(QTextCursor::Start);
        bar->setValue(bar->maximum() / 2);

        EXPECT_EQ(editor.replaceAll(QLatin1String(c.find), QLatin1String(c.replacement), {}), 1200);
        QCoreApplication::processEvents();
        const QTextBlock last = editor.document()->lastBlock();
        const QString tail = QString(100, QLatin1Char('w')) + QLatin1String(c.replacement);
        // Compares only the beginning, because in the overlapping case an "a" remains behind the
        // replacement.
        EXPECT_TRUE(last.text().startsWith(tail)) << last.text().toStdString();
        EXPECT_EQ(editor.textCursor().position(), last.position() + tail.size());
        EXPECT_FALSE(editor.hasSelection());
        EXPECT_EQ(editor.cursorForPosition(QPoint(0, 0)).blockNumber(), seen);
        editor.undo();
        EXPECT_EQ(editor.plainText(), before);
    }
}

// Content inserted into an empty list paragraph (a word coloured as it is typed, a paste)
// leaves the paragraph in its list, unless the content brings a list of its own.
TEST_F(ItemsTest, ContentInsertedIntoAnEmptyListParagraphKeepsItsList) {
    TRVStyle sheet = RVTestDocs::sheet();
    TRVListStyle bullets = TRVStyle::bulletTemplate();
    // The first indent of 10 lets the paragraph's text indent show which list it belongs to; for
    // the numbered list the test expects 0.
    bullets.levels[0].firstIndent = 10;
    sheet.listStyles = {bullets, TRVStyle::numberingTemplate()};
    RVDocModel doc;
    for (const char* text : {"one", "", "three"}) {
        RVParagraph p = RVTestDocs::paragraph(QString::fromLatin1(text));
        p.listStyle = 0;
        doc.addParagraph(p);
    }
    const RVDocModel word = [] {
        RVDocModel m;
        m.addParagraph(RVTestDocs::paragraph(QStringLiteral("word"), 3));
        return m;
    }();
    RVDocModel numbered = word;
    numbered.blocks[0].para.listStyle = 1;
    struct Case {
        const char* name;
        const RVDocModel& content;
        int listStyle;
    };
    // List 0 is the one the paragraph was in, list 1 the one the content brings.
    for (const Case& c : {Case{"plain content", word, 0}, Case{"content with a list", numbered, 1}}) {
        SCOPED_TRACE(c.name);
        editor.loadModel(doc, sheet);
        caretAt(blockStart(1));
        editor.insertModel(c.content, editor.rvStyle());
        const RVDocModel after = editor.toModel();
        // The word goes into the empty paragraph itself; a count of 4 would mean that it had been
        // added as a paragraph of its own.
        ASSERT_EQ(after.blocks.size(), 3u);
        EXPECT_EQ(after.blocks[1].para.items.at(0).text.text, QStringLiteral("word"));
        EXPECT_EQ(after.blocks[1].para.listStyle, c.listStyle);
        EXPECT_EQ(after.blocks[0].para.listStyle, 0);
        EXPECT_EQ(editor.document()->findBlockByNumber(1).blockFormat().textIndent(),
                  c.listStyle == 0 ? 10 : 0);
    }
}

}  // namespace

// A paragraph that content with a list is inserted into, after its text, joins that
// list with the list level's first-line indent.
TEST_F(ItemsTest, AParagraphJoiningAnInsertedListTakesItsFirstIndent) {
    // The indents 10 and 6 differ from each other and from 0, so a paragraph that kept its old
    // indent or got none cannot pass for one that took the new list's.
    TRVStyle sheet = RVTestDocs::sheet();
    TRVListStyle bullets = TRVStyle::bulletTemplate();
    bullets.levels[0].firstIndent = 10;
    TRVListStyle numbers = TRVStyle::numberingTemplate();
    numbers.levels[0].firstIndent = 6;
    sheet.listStyles = {bullets, numbers};
    RVDocModel doc;
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("plain")));
    RVParagraph listed = RVTestDocs::paragraph(QStringLiteral("bullet"));
    listed.listStyle = 0;
    doc.addParagraph(listed);
    RVDocModel content;
    RVParagraph item = RVTestDocs::paragraph(QStringLiteral("item"));
    item.listStyle = 1;
    content.addParagraph(item);
    // Paragraph 0 is in no list beforehand, paragraph 1 is in the bullet list; both must end up in
    // list 1.
    for (int no : {0, 1}) {
        SCOPED_TRACE(no);
        editor.loadModel(doc, sheet);
        const QTextBlock block = editor.document()->findBlockByNumber(no);
        // A block's length includes its separator, so one less is the position after the last
        // character: "plain" has length 6 and gives 5.
        caretAt(block.position() + block.length() - 1);
        editor.insertModel(content, editor.rvStyle());
        EXPECT_EQ(editor.toModel().blocks.at(size_t(no)).para.listStyle, 1);
        EXPECT_EQ(editor.document()->findBlockByNumber(no).blockFormat().textIndent(), 6);
    }
}
