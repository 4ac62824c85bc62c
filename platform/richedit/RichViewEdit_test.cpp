/*
 * Drives the editor through caret moves, selections, typing, pasting and mouse clicks, and checks
 * the outcome mainly in the model that toModel() returns. The fixture supplies the editor and its
 * starting text: a first paragraph of three runs in styles 0, 1 and 0, then a second paragraph of
 * one run. Tests that need exact positions load an empty model first, keep the current sheet and
 * type their own text. Styles and items are addressed by number, so the expected values depend on
 * that text and on the edits made before them.
 */
#include "platform/richedit/RichViewEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

#include "platform/richedit/RVEditorFixture.h"
#include "platform/richedit/RVTestDocs.h"

namespace {

// A conversion handler in the program's manner: copy, change, find equal or append.
int toggleBold(TRVStyle& sheet, int style, int) {
    // The change is made on a copy because other runs may share the style; flipping the sheet's
    // entry in place would restyle them too.
    TRVTextStyle copy = sheet.textStyles[style];
    copy.bold = !copy.bold;
    return sheet.findOrAddTextStyle(copy, style);
}

class EditorTest : public RVEditorFixture {
  protected:
    // Returns one style number per item of block 0, in document order. The model is taken anew on
    // each call, so a test can call this before and after an edit and compare.
    std::vector<int> stylesOfFirstParagraph() {
        std::vector<int> out;
        RVDocModel model = editor.toModel();
        for (const RVItem& item : model.blocks[0].para.items)
            out.push_back(item.text.style);
        return out;
    }
};

TEST_F(EditorTest, ConversionHandlerRunsOncePerDistinctStyle) {
    std::vector<int> seen;
    editor.OnStyleConversion = [&](int style, int id) {
        seen.push_back(style);
        EXPECT_EQ(id, 10);
        return toggleBold(editor.rvStyle(), style, id);
    };
    // The end at 15 lies inside the third run: 6 characters of "plain ", 5 of "bold " and 4 of
    // "plai". Style 0 is met twice but the handler is expected to see it once.
    select(0, 15);  // "plain bold plai": styles 0, 1, 0
    editor.applyStyleConversion(10);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    // Each run's bold state is inverted: plain becomes a new bold copy, Heading loses bold.
    RVDocModel model = editor.toModel();
    const auto& items = model.blocks[0].para.items;
    // At least three, not exactly three: the unselected rest of the third run keeps style 0 and so
    // becomes an item of its own.
    ASSERT_GE(items.size(), 3u);
    EXPECT_TRUE(editor.rvStyle().text(items[0].text.style).bold);
    EXPECT_FALSE(editor.rvStyle().text(items[1].text.style).bold);
}

TEST_F(EditorTest, CaretConversionStylesWhatIsTypedNext) {
    std::vector<int> seen;
    editor.OnStyleConversion = [&](int style, int id) {
        seen.push_back(style);
        return toggleBold(editor.rvStyle(), style, id);
    };
    caretAt(3);
    int changes = 0;
    // Connected after caretAt(3), so a signal from moving the caret is not counted and the
    // expected 1 belongs to the conversion alone.
    QObject::connect(&editor, &TRichViewEdit::curTextStyleChanged, [&] { ++changes; });
    editor.applyStyleConversion(10);
    ASSERT_EQ(seen, (std::vector<int>{0}));
    // With no selection the conversion changes no existing text. It sets the style that the next
    // insertion takes, and that number is kept here to compare with the inserted run.
    int bold = editor.currentTextStyleNo();
    EXPECT_TRUE(editor.rvStyle().text(bold).bold);
    EXPECT_EQ(changes, 1);
    editor.insertText(QStringLiteral("X"));
    RVDocModel model = editor.toModel();
    // Typing at 3 splits "plain " into "pla", "X" and "in ", so the new text is item 1.
    EXPECT_EQ(model.blocks[0].para.items[1].text.text, QStringLiteral("X"));
    EXPECT_EQ(model.blocks[0].para.items[1].text.style, bold);
}

TEST_F(EditorTest, BoldTwiceReturnsToTheOriginalStyle) {
    editor.OnStyleConversion = [&](int style, int id) { return toggleBold(editor.rvStyle(), style, id); };
    // The first toggle appends a bold copy of style 0, and the second finds style 0 itself as the
    // equal one. Two conversions therefore grow the sheet by one entry, not two.
    size_t before = editor.rvStyle().textStyles.size();
    select(0, 5);
    editor.applyStyleConversion(10);
    editor.applyStyleConversion(10);
    EXPECT_EQ(stylesOfFirstParagraph().front(), 0);
    EXPECT_EQ(editor.rvStyle().textStyles.size(), before + 1);
}

TEST_F(EditorTest, ParagraphConversionAndStylesAtTheCaret) {
    std::vector<int> seen;
    editor.OnParaStyleConversion = [&](int style, int id) {
        seen.push_back(style);
        TRVParaStyle copy = editor.rvStyle().paraStyles[style];
        // The indent grows by 20 up to a limit of 200. At the limit the copy equals its source, so
        // findOrAddParaStyle has an equal style to find.
        copy.leftIndent = std::min(copy.leftIndent + 20, 200);
        EXPECT_EQ(id, 2);
        return editor.rvStyle().findOrAddParaStyle(copy, style);
    };
    // The selection starts inside the first paragraph and ends inside the second; a paragraph
    // style still applies to both as a whole.
    select(2, 25);  // both paragraphs, both in style 0
    editor.applyParaStyleConversion(2);
    EXPECT_EQ(seen, (std::vector<int>{0}));
    RVDocModel model = editor.toModel();
    EXPECT_EQ(model.blocks[0].para.paraStyle, 2);
    EXPECT_EQ(model.blocks[1].para.paraStyle, 2);
    EXPECT_EQ(editor.currentParaStyleNo(), 2);
    editor.applyParaStyle(1);
    EXPECT_EQ(editor.currentParaStyleNo(), 1);
    // The selection from 2 to 25 still stands, so the text style reaches the start of the second
    // paragraph and its first item takes number 4.
    editor.applyTextStyle(4);
    EXPECT_EQ(editor.toModel().blocks[1].para.items[0].text.style, 4);
}

TEST_F(EditorTest, StyleNumbersSurviveUndoRedoAndTyping) {
    select(0, 5);
    editor.applyTextStyle(3);
    ASSERT_EQ(stylesOfFirstParagraph().front(), 3);
    editor.undo();
    EXPECT_EQ(stylesOfFirstParagraph().front(), 0);
    editor.redo();
    EXPECT_EQ(stylesOfFirstParagraph().front(), 3);
    caretAt(8);  // inside "bold "
    // Style 3 covers "plain" without its space, so the items are "plain" (3), " " (0) and "bold "
    // (1). Position 8 is two characters into the last of these, which makes it item 2.
    editor.insertText(QStringLiteral("ZZ"));
    EXPECT_EQ(editor.toModel().blocks[0].para.items[2].text.text, QStringLiteral("boZZld "));
}

TEST_F(EditorTest, ListsAndItemQueries) {
    select(2, 25);
    editor.applyListStyle(1);
    TRVItemScope scope = editor.itemScope();
    // A list marker counts as an item of its own. Item 0 is the marker, and the paragraph's first
    // text run moves to item 1 and no longer starts the paragraph.
    ASSERT_TRUE(scope.isListMarker(0));
    EXPECT_EQ(scope.listStyleOf(0), 1);
    EXPECT_TRUE(scope.isParaStart(0));
    EXPECT_FALSE(scope.isParaStart(1));
    // marker, three runs, marker, one run
    EXPECT_EQ(scope.itemCount(), 6);
    // Both arguments are read and written: starting from item 2 alone, the range widens to items 0
    // to 3, the marker and the three runs of the first paragraph.
    int first = 2, last = 2;
    scope.expandToParagraphs(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    caretAt(8);
    // The marker takes an item number but no text position: 8 is still inside "bold ", now item 2
    // after the marker and "plain ".
    EXPECT_EQ(editor.caretItemNo(), 2);
    EXPECT_EQ(editor.caretParagraphListStyle(), 1);

    // Paragraphs of one list style share one list, so numbering continues.
    select(0, 1);
    editor.removeLists();
    editor.applyListStyle(1);
    QTextBlock top = editor.document()->begin();
    // Without this check two paragraphs outside any list would compare equal below, null against
    // null.
    ASSERT_NE(top.textList(), nullptr);
    EXPECT_EQ(top.textList(), top.next().textList());
    // Qt numbers list items from 0, so 1 is the second entry of the shared list.
    EXPECT_EQ(top.next().textList()->itemNumber(top.next()), 1);

    select(0, 1);
    editor.removeLists();
    // The scope is requested again because the lists were edited after the first one was taken.
    scope = editor.itemScope();
    EXPECT_FALSE(scope.isListMarker(0));
    EXPECT_EQ(editor.toModel().blocks[1].para.listStyle, 1);
}

TEST_F(EditorTest, SearchOptions) {
    editor.loadModel(RVDocModel{}, editor.rvStyle());
    // "Select" starts at 0, "selection" at 7 and the last "select" at 17; the text ends at 23.
    editor.insertText(QStringLiteral("Select selection select"));
    // The three flags stand in the order match case, search down, whole word. `start` is compared
    // only when a hit is expected.
    struct Case {
        TRVSearchOptions options;
        int caret;
        bool found;
        int start;
    } cases[] = {
        {{false, true, false}, 0, true, 0},     // any case, down from the start
        {{true, true, false}, 0, true, 7},      // match case skips "Select"
        {{true, true, true}, 0, true, 17},      // whole word and case: the last one
        {{false, true, true}, 1, true, 17},     // whole word from inside the first
        {{false, false, false}, 23, true, 17},  // up from the end
        {{false, true, false}, 18, false, 0},   // no wrap-around
    };
    for (const Case& c : cases) {
        // A hit leaves its text selected, so the caret is set anew for each case to keep the cases
        // independent.
        caretAt(c.caret);
        EXPECT_EQ(editor.searchText(QStringLiteral("select"), c.options), c.found) << c.caret;
        if (c.found) {
            EXPECT_EQ(editor.textCursor().selectionStart(), c.start) << c.caret;
            EXPECT_EQ(editor.selectedText().toLower(), QStringLiteral("select"));
        }
    }
    // Replacing over a hit.
    caretAt(0);
    ASSERT_TRUE(editor.searchText(QStringLiteral("selection"), {}));
    // The hit is the current selection, which the inserted text replaces.
    editor.insertText(QStringLiteral("X"));
    EXPECT_EQ(editor.plainText(), QStringLiteral("Select X select"));

    // Replacing every hit by a text that contains it goes on after each insertion and ends.
    editor.loadModel(RVDocModel{}, editor.rvStyle());
    editor.insertText(QStringLiteral("a b a"));
    caretAt(0);
    int count = 0;
    // The limit of 10 stops the loop should the search find the "a" inside its own insertions.
    // With two hits in "a b a" it ends after two rounds.
    while (count < 10 && editor.searchText(QStringLiteral("a"), {true, true, false})) {
        editor.insertText(QStringLiteral("aa"));
        ++count;
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(editor.plainText(), QStringLiteral("aa b aa"));
}

TEST_F(EditorTest, CheckpointsInDocumentOrder) {
    caretAt(25);
    editor.setCheckpointAtCaret(QStringLiteral("same"), QStringLiteral("1"));
    caretAt(2);
    editor.setCheckpointAtCaret(QStringLiteral("old"), QStringLiteral("1"));
    editor.setCheckpointAtCaret(QStringLiteral("same"), QStringLiteral("1"));  // replaces
    // The caret has not moved between "old" and the second "same", so that pair counts as one
    // checkpoint. Together with the one at 25 that makes two, and both may carry the same name.
    std::vector<TRVCheckpointInfo> cps = editor.checkpoints();
    ASSERT_EQ(cps.size(), 2u);
    EXPECT_EQ(cps[0].name, QStringLiteral("same"));
    EXPECT_EQ(cps[1].name, QStringLiteral("same"));
    // The checkpoint at 25 was set first but comes second: the order follows positions, not the
    // time of setting.
    EXPECT_LT(cps[0].position, cps[1].position);
    editor.format();
    EXPECT_GE(editor.checkpointY(0), 0);
    EXPECT_GT(editor.checkpointY(1), editor.checkpointY(0));
    // Indexes 0 and 1 exist; an index past the end gives -1 instead of a coordinate.
    EXPECT_EQ(editor.checkpointY(2), -1);
    // Setting a checkpoint is an editing operation.
    editor.undo();
    // One undo takes back just the replacement at position 2, so the earlier "old" is there again.
    EXPECT_EQ(editor.checkpoints()[0].name, QStringLiteral("old"));
}

TEST_F(EditorTest, CheckpointDisplayDrawsAMarkerOnlyWhenOn) {
    editor.format();
    auto shot = [&] { return editor.viewport()->grab().toImage(); };
    editor.setShowCheckpoints(true);
    // The baseline is taken with the display already on, so that it differs from the last picture
    // in nothing but the checkpoint.
    const QImage withoutCheckpoint = shot();
    caretAt(25);
    editor.setCheckpointAtCaret(QStringLiteral("heading"), QStringLiteral("1"));
    const QImage shown = shot();
    editor.setShowCheckpoints(false);
    // Text and checkpoint are the same as in `shown`; the switch alone accounts for the
    // difference.
    const QImage hidden = shot();
    EXPECT_NE(shown, hidden);
    // With the display on, only a checkpoint adds a marker.
    editor.setShowCheckpoints(true);
    editor.undo();
    EXPECT_EQ(shot(), withoutCheckpoint);
}

TEST_F(EditorTest, WordAtCaretStopsAtDelimitersAndStyleChanges) {
    editor.loadModel(RVDocModel{}, editor.rvStyle());
    // Positions: "a" 0, "." 1, "sel" 2 to 4, then in style 1 "ect" 5 to 7, a space at 8, "x" at 9
    // and a space at 10.
    editor.insertText(QStringLiteral("a.sel"));
    editor.applyTextStyle(1);
    editor.insertText(QStringLiteral("ect x "));
    // On the border between two styles the word to the left of the caret wins.
    caretAt(5);
    EXPECT_EQ(editor.wordAtCaret(), QStringLiteral("sel"));
    caretAt(8);
    EXPECT_EQ(editor.wordAtCaret(), QStringLiteral("ect"));
    // The delimiter "." stands to the left here, so the word to the right is taken.
    caretAt(2);
    EXPECT_EQ(editor.wordAtCaret(), QStringLiteral("sel"));
    caretAt(9);
    EXPECT_EQ(editor.wordAtCaret(), QStringLiteral("x"));
    caretAt(11);  // after the last space
    EXPECT_EQ(editor.wordAtCaret(), QString());
    caretAt(4);
    editor.selectWordAtCaret();
    EXPECT_EQ(editor.selectedText(), QStringLiteral("sel"));
}

TEST_F(EditorTest, InsertedItemsAndPlainText) {
    editor.loadModel(RVDocModel{}, editor.rvStyle());
    editor.insertText(QStringLiteral("go "));
    editor.applyTextStyle(4);
    editor.insertTextItem(QStringLiteral("here"), QStringLiteral("http://example.org/"));
    editor.insertLine(1);
    RVPicture pic;
    pic.data = RVTestDocs::jpegBytes(4, 4);
    pic.format = "jpg";
    editor.insertPicture(pic);
    RVDocModel model = editor.toModel();
    // Neither the line nor the picture opens a paragraph of its own: "go ", "here", the line and
    // the picture are four items of one block.
    ASSERT_EQ(model.blocks.size(), 1u);
    const auto& items = model.blocks[0].para.items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].text.tag, QStringLiteral("http://example.org/"));
    EXPECT_EQ(items[2].kind, RVItem::Kind::Line);
    EXPECT_EQ(items[3].kind, RVItem::Kind::Picture);
    EXPECT_EQ(items[3].picture.data, pic.data);  // the JPEG bytes stay as they were
    // Line and picture add nothing to the plain text, which leaves 3 + 4 = 7 characters.
    EXPECT_EQ(editor.plainText(), QStringLiteral("go here"));
    EXPECT_EQ(editor.plainTextLength(), 7);
}

TEST_F(EditorTest, CtrlClickOnAHyperlinkRaisesJump) {
    editor.loadModel(RVDocModel{}, editor.rvStyle());
    editor.applyTextStyle(4);
    editor.insertTextItem(QStringLiteral("a link to follow"), QStringLiteral("file:///tmp/x"));
    editor.show();
    // The window is shown and laid out first, since the click point is computed from the caret
    // rectangle of the first position.
    editor.format();
    QString tag;
    QObject::connect(&editor, &TCustomRichView::jump, [&](const QString& t) { tag = t; });
    QRect r = editor.cursorRect(QTextCursor(editor.document()));
    // Ten pixels to the right of the caret before the first letter, so that the point falls on the
    // link text.
    QPoint at = r.center() + QPoint(10, 0);
    QMouseEvent plain(QEvent::MouseButtonPress, at, editor.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so `tag` can be checked at once. The plain press goes
    // first, while `tag` is still empty, to show that the link needs the Ctrl key.
    QApplication::sendEvent(editor.viewport(), &plain);
    EXPECT_TRUE(tag.isEmpty());
    QMouseEvent ctrl(QEvent::MouseButtonPress, at, editor.viewport()->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(editor.viewport(), &ctrl);
    EXPECT_EQ(tag, QStringLiteral("file:///tmp/x"));
}

TEST_F(EditorTest, PasteTextTakesTheCaretStyle) {
    QApplication::clipboard()->setText(QStringLiteral("pasted\nlines"));
    caretAt(8);  // inside "bold ", style 1
    editor.pasteText();
    RVDocModel model = editor.toModel();
    // The line break splits the run at the caret: "bo" joins "pasted" in the first paragraph, and
    // "lines" joins "ld " in the second, both in style 1.
    EXPECT_EQ(model.blocks[0].para.items[1].text.text, QStringLiteral("bopasted"));
    EXPECT_EQ(model.blocks[0].para.items[1].text.style, 1);
    EXPECT_EQ(model.blocks[1].para.items[0].text.text, QStringLiteral("linesld "));
    EXPECT_EQ(model.blocks[1].para.items[0].text.style, 1);
}

TEST_F(EditorTest, JumpFromAHyperlinkInsideATableCell) {
    editor.loadModel(RVDocModel{}, editor.rvStyle());
    editor.insertTable(2, 2);
    // After insertTable the caret stands in the first cell, so the style and the link go there;
    // the click below aims at cellAt(0, 0).
    editor.applyTextStyle(4);
    editor.insertTextItem(QStringLiteral("cell link text"), QStringLiteral("http://cell/"));
    editor.show();
    editor.format();
    QString tag;
    QObject::connect(&editor, &TCustomRichView::jump, [&](const QString& t) { tag = t; });
    QTextTable* table = editor.textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    QPoint at = editor.cursorRect(table->cellAt(0, 0).firstCursorPosition()).center() + QPoint(8, 0);
    QMouseEvent ctrl(QEvent::MouseButtonPress, at, editor.viewport()->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(editor.viewport(), &ctrl);
    EXPECT_EQ(tag, QStringLiteral("http://cell/"));
}

TEST_F(EditorTest, CopyAndPasteKeepStylesAndAddThemToAnotherSheet) {
    TRVStyle sheet = RVTestDocs::sheet();
    TRVTextStyle big = sheet.textStyles[0];
    big.size = 30;
    // The paragraph below uses this style by number 6, so the sheet from RVTestDocs must hold
    // exactly six text styles before this line.
    sheet.textStyles.push_back(big);
    RVDocModel doc;
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("big text"), 6));
    editor.loadModel(doc, sheet);
    editor.selectAll();
    // The test owns the returned data and deletes it at the end. It has to live until the RTF
    // bytes have been copied out of it.
    QMimeData* mime = editor.createMimeDataFromSelection();
    ASSERT_TRUE(mime->hasText());
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/x-scrivora-richview")));
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("text/rtf")));

    TRichViewEdit target;
    size_t before = target.rvStyle().textStyles.size();
    target.insertFromMimeData(mime);
    EXPECT_EQ(target.plainText(), QStringLiteral("big text"));
    // Pasting adds the one style that the text uses and the target lacks, not the whole source
    // sheet.
    ASSERT_EQ(target.rvStyle().textStyles.size(), before + 1);
    EXPECT_EQ(target.rvStyle().textStyles.back().size, 30);

    // RTF alone gives the same text and size.
    auto* rtfOnly = new QMimeData;
    rtfOnly->setData(QStringLiteral("text/rtf"), mime->data(QStringLiteral("text/rtf")));
    TRichViewEdit third;
    third.insertFromMimeData(rtfOnly);
    EXPECT_EQ(third.plainText(), QStringLiteral("big text"));
    int style = third.toModel().blocks[0].para.items[0].text.style;
    // The number is looked up in the receiving editor's own sheet, as style numbers have no
    // meaning across sheets.
    EXPECT_EQ(third.rvStyle().text(style).size, 30);
    delete rtfOnly;

    // HTML gets styles assigned.
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<b>strong</b> words"));
    TRichViewEdit fourth;
    fourth.insertFromMimeData(html);
    // The markup yields two runs, "strong" and " words", so bold is checked on the first and its
    // absence on the second.
    RVDocModel pasted = fourth.toModel();
    EXPECT_EQ(fourth.plainText(), QStringLiteral("strong words"));
    EXPECT_TRUE(fourth.rvStyle().text(pasted.blocks[0].para.items[0].text.style).bold);
    EXPECT_FALSE(fourth.rvStyle().text(pasted.blocks[0].para.items[1].text.style).bold);
    delete html;
    delete mime;
}

}  // namespace
