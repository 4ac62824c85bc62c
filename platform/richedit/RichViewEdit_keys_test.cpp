// What the keyboard does next to hyperlinks and inside tables.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <QTextTable>

#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

constexpr int kLink = 4;

RVItem link(const QString& text) {
    RVItem item = RVItem::makeText(text, kLink);
    item.text.tag = QStringLiteral("http://example.org/");
    return item;
}

class KeysTest : public ::testing::Test {
  protected:
    void SetUp() override { editor.resize(600, 400); }

    // The items of paragraph no as "text/style" with "@" for a tagged one.
    std::string items(int no) {
        QStringList out;
        const RVDocModel model = editor.toModel();
        for (const RVItem& item : model.blocks.at(no).para.items)
            out << item.text.text + QLatin1Char('/') + QString::number(item.text.style) +
                       (item.text.tag.isEmpty() ? QString() : QStringLiteral("@"));
        return out.join(QStringLiteral(" | ")).toStdString();
    }
    void caretAt(int pos) { RVTestDocs::select(editor, pos, pos); }
    int blockStart(int no) { return editor.document()->findBlockByNumber(no).position(); }

    TRichViewEdit editor;
};

TEST_F(KeysTest, TextTypedAtALinksEndStaysOutOfTheLink) {
    // "see " in style 2, then a link; "go " in style 3, a link and a space in style 3;
    // a paragraph holding a link only; "more" in style 1 that starts with a link.
    RVDocModel doc;
    RVParagraph first = RVTestDocs::paragraph(QStringLiteral("see "), 2);
    first.items.push_back(link(QStringLiteral("here")));
    doc.addParagraph(first);
    RVParagraph second = RVTestDocs::paragraph(QStringLiteral("go "), 3);
    second.items.push_back(link(QStringLiteral("there")));
    second.items.push_back(RVItem::makeText(QStringLiteral(" "), 3));
    doc.addParagraph(second);
    RVParagraph only;
    only.items.push_back(link(QStringLiteral("alone")));
    doc.addParagraph(only);
    RVParagraph leading;
    leading.items.push_back(link(QStringLiteral("lead")));
    leading.items.push_back(RVItem::makeText(QStringLiteral("more"), 1));
    doc.addParagraph(leading);

    struct Case {
        const char* name;
        int paragraph;
        std::function<void()> place;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"End key to the link's end", 0,
         [&] {
             caretAt(blockStart(0));
             QTest::keyClick(&editor, Qt::Key_End);
         },
         "see /2 | here/4@ | x/2"},
        {"the space after the link deleted with Backspace", 1,
         [&] {
             caretAt(blockStart(1));
             QTest::keyClick(&editor, Qt::Key_End);
             QTest::keyClick(&editor, Qt::Key_Backspace);
         },
         "go /3 | there/4@ | x/3"},
        {"the space after the link deleted with Delete", 1,
         [&] {
             caretAt(blockStart(1) + 8);
             QTest::keyClick(&editor, Qt::Key_Delete);
         },
         "go /3 | there/4@ | x/3"},
        {"a paragraph holding only the link takes the text before it", 2,
         [&] {
             caretAt(blockStart(2));
             QTest::keyClick(&editor, Qt::Key_End);
         },
         "alone/4@ | x/3"},
        {"a paragraph starting with a link", 3,
         [&] {
             caretAt(blockStart(2));
             QTest::keyClick(&editor, Qt::Key_Down);
             QTest::keyClick(&editor, Qt::Key_Home);
         },
         "x/1 | lead/4@ | more/1"},
        {"inside the link the link grows", 0, [&] { caretAt(blockStart(0) + 6); }, "see /2 | hexre/4@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.loadModel(doc, RVTestDocs::sheet());
        c.place();
        QTest::keyClicks(&editor, QStringLiteral("x"));
        EXPECT_EQ(items(c.paragraph), c.expected);
    }
}

// A link whose text changes style partway is still one link: typing where the style
// changes extends it.
TEST_F(KeysTest, TextTypedWhereALinksStyleChangesStaysInTheLink) {
    RVDocModel doc;
    RVParagraph p = RVTestDocs::paragraph(QStringLiteral("see "), 2);
    p.items.push_back(link(QStringLiteral("here")));
    RVItem bold = link(QStringLiteral("now"));
    bold.text.style = 1;
    p.items.push_back(bold);
    doc.addParagraph(p);
    editor.loadModel(doc, RVTestDocs::sheet());
    caretAt(blockStart(0));
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(&editor, Qt::Key_Right);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    EXPECT_EQ(items(0), "see /2 | herex/4@ | now/1@");
}

TEST_F(KeysTest, TheStyleBoxesShowTheStyleTypingWillUseAtALinksEnd) {
    RVDocModel doc;
    RVParagraph p = RVTestDocs::paragraph(QStringLiteral("see "), 2);
    p.items.push_back(link(QStringLiteral("here")));
    doc.addParagraph(p);
    editor.loadModel(doc, RVTestDocs::sheet());
    caretAt(6);
    EXPECT_EQ(editor.currentTextStyleNo(), kLink);
    int changes = 0;
    QObject::connect(&editor, &TRichViewEdit::curTextStyleChanged, [&] { ++changes; });
    QTest::keyClick(&editor, Qt::Key_End);
    EXPECT_EQ(editor.currentTextStyleNo(), 2);
    EXPECT_EQ(changes, 1);
    // Text of the link style typed by the user (no target) is no link: it goes on as typed.
    editor.loadModel(RVDocModel{}, RVTestDocs::sheet());
    editor.applyTextStyle(kLink);
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    EXPECT_EQ(items(0), "ab/4");
}

// Tab and Shift+Tab go from cell to cell in reading order, over merged cells; Tab in
// the last cell adds a row, as one undo step. Ctrl+Tab puts a tab into the cell.
TEST_F(KeysTest, TabMovesBetweenTableCells) {
    editor.insertTable(2, 3);
    QTextTable* table = editor.textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    table->mergeCells(0, 1, 1, 2);  // row 0: (0,0) and (0,1..2); row 1: three cells
    auto cellOfCaret = [&] {
        const QTextTableCell cell = table->cellAt(editor.textCursor());
        return std::make_pair(cell.row(), cell.column());
    };
    using Cell = std::pair<int, int>;
    const std::vector<Cell> forward = {{0, 1}, {1, 0}, {1, 1}, {1, 2}};
    for (const Cell& next : forward) {
        QTest::keyClick(&editor, Qt::Key_Tab);
        EXPECT_EQ(cellOfCaret(), next);
    }
    for (const Cell& back : {Cell{1, 1}, Cell{1, 0}, Cell{0, 1}, Cell{0, 0}, Cell{0, 0}}) {
        QTest::keyClick(&editor, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(cellOfCaret(), back);
    }
    EXPECT_FALSE(editor.toPlainText().contains(QLatin1Char('\t')));

    // Text typed after a Tab lands in the next cell; Tab in the last cell adds a row.
    editor.setTextCursor(table->cellAt(1, 2).firstCursorPosition());
    QTest::keyClicks(&editor, QStringLiteral("last"));
    int changes = 0;
    QObject::connect(&editor, &TCustomRichView::changed, [&] { ++changes; });
    const int steps = editor.undoSteps();
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(cellOfCaret(), Cell(2, 0));
    EXPECT_GT(changes, 0);
    EXPECT_EQ(editor.undoSteps(), steps + 1);
    QTest::keyClicks(&editor, QStringLiteral("new"));
    EXPECT_EQ(table->cellAt(2, 0).firstCursorPosition().block().text(), QStringLiteral("new"));
    EXPECT_EQ(table->cellAt(1, 2).firstCursorPosition().block().text(), QStringLiteral("last"));
    editor.undo();  // the typing
    editor.undo();  // the row
    EXPECT_EQ(table->rows(), 2);

    // Ctrl+Tab puts a tab character into the cell; outside tables Tab types one.
    editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    QTest::keyClick(&editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("\t"));
    QTextCursor below(editor.document());
    below.movePosition(QTextCursor::End);
    editor.setTextCursor(below);
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_EQ(editor.document()->lastBlock().text(), QStringLiteral("\t"));
}

TEST_F(KeysTest, TabInTheLastCellAddsNoRowBeyondTheDocumentsCellLimit) {
    ASSERT_TRUE(editor.insertTable(98, 102));
    QTextCursor end(editor.document());
    end.movePosition(QTextCursor::End);
    editor.setTextCursor(end);
    ASSERT_TRUE(editor.insertTable(1, 3));
    ASSERT_EQ(editor.tableCellRoom(), 1);  // less than a row of three
    QTextTable* table = editor.textCursor().currentTable();
    editor.setTextCursor(table->cellAt(0, 2).firstCursorPosition());
    int refused = 0;
    QObject::connect(&editor, &TRichViewEdit::tooManyTableCells, [&] { ++refused; });
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(table->cellAt(editor.textCursor()).column(), 2);
}

}  // namespace
