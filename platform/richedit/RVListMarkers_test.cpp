/*
 * Checks list markers from several sides: the strings made for a level, the positions of the
 * laid-out lines, and the pixels that an editor or a printed page shows. The fixture fills an
 * editor from a small model and a style sheet, and the tests call format() after a load or an edit
 * before they read line positions. A marker is drawn beside the text rather than stored in it, so
 * the pixel tests look for dark pixels left of where the first line's text begins.
 */
#include "platform/richedit/RVListMarkers.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/richedit/RVPrint.h"
#include "platform/richedit/RVRtf.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// A new fixture is built for each test, so changes to the sheet or the editor do not reach the
// next one.
class ListMarkersTest : public ::testing::Test {
  protected:
    // Three paragraphs in list style 0 (a bullet list unless changed), a plain one after.
    void load(const TRVListStyle& list) {
        // Replaces the whole list, so load() can be called again with a changed level and index 0
        // still names it.
        sheet.listStyles = {list};
        RVDocModel doc;
        for (const char* text : {"one", "two", "three", "plain"}) {
            RVParagraph p = RVTestDocs::paragraph(QString::fromLatin1(text));
            // The std::string makes this compare characters; two plain char pointers would compare
            // addresses. -1 means no list.
            p.listStyle = text == std::string("plain") ? -1 : 0;
            doc.addParagraph(p);
        }
        editor.resize(400, 300);
        editor.loadModel(doc, sheet);
        editor.format();
    }
    QTextBlock block(int no) { return editor.document()->findBlockByNumber(no); }
    QString marker(int no) { return RVListMarkers::text(block(no), editor.rvStyle()); }
    // Width of the dark pixels left of the first paragraph's text, on its line.
    int markerWidth(const QImage& shot) {
        const QRectF box = editor.document()->documentLayout()->blockBoundingRect(block(0));
        // Pixels from textX on belong to the text, so a marker is measured whole only if it fits
        // into the indent.
        const int textX = int(box.left() + block(0).layout()->lineAt(0).x());
        // -1 stands for no dark pixel found, which gives width 0. Otherwise both ends count: dark
        // pixels from x 3 to x 9 give 9 - 3 + 1 = 7.
        int left = -1, right = -1;
        for (int y = int(box.top()); y < int(box.bottom()) && y < shot.height(); ++y)
            for (int x = 0; x < textX; ++x)
                if (qGray(shot.pixel(x, y)) < 128) {
                    left = left < 0 || x < left ? x : left;
                    right = std::max(right, x);
                }
        return left < 0 ? 0 : right - left + 1;
    }

    TRVStyle sheet = RVTestDocs::sheet();
    TRichViewEdit editor;
};

TEST_F(ListMarkersTest, MarkerTextsFollowTheLevel) {
    load(TRVStyle::bulletTemplate());
    EXPECT_EQ(marker(0), QString(QChar(0x2022)));  // Symbol's 0xB7
    EXPECT_EQ(marker(3), QString());

    TRVListStyle numbers = TRVStyle::numberingTemplate();
    // The first paragraph gets the start number itself, so the third gets 3 + 2 = 5.
    numbers.levels[0].startFrom = 3;
    load(numbers);
    EXPECT_EQ(marker(0), QStringLiteral("3."));
    EXPECT_EQ(marker(2), QStringLiteral("5."));

    numbers.levels[0].type = TRVListType::LowerAlpha;
    // The number, already written in the level's type, takes the place of %0:s and the brackets
    // stay. 26 is z, the last single letter, so 27 goes on with aa.
    numbers.levels[0].markerText = QStringLiteral("(%0:s)");
    numbers.levels[0].startFrom = 26;
    load(numbers);
    EXPECT_EQ(marker(0), QStringLiteral("(z)"));
    EXPECT_EQ(marker(1), QStringLiteral("(aa)"));
    numbers.levels[0].type = TRVListType::UpperRoman;
    // The third paragraph is number 4 + 2 = 6, hence VI.
    numbers.levels[0].startFrom = 4;
    load(numbers);
    EXPECT_EQ(marker(2), QStringLiteral("(VI)"));
}

TEST_F(ListMarkersTest, TextStandsAtTheLevelsIndentAndTheMarkerInTheMarkersFont) {
    TRVListStyle numbers = TRVStyle::numberingTemplate();
    load(numbers);
    EXPECT_EQ(block(0).layout()->lineAt(0).x(), 24);
    EXPECT_EQ(block(3).layout()->lineAt(0).x(), 0);
    const int small = markerWidth(editor.viewport()->grab().toImage());
    EXPECT_GT(small, 0);

    // The left indent grows with the marker size because markerWidth() sees nothing beyond the
    // start of the text; a 24 pixel indent could cut the larger marker short.
    numbers.levels[0].markerSize = 30;
    numbers.levels[0].leftIndent = 60;
    load(numbers);
    EXPECT_EQ(block(0).layout()->lineAt(0).x(), 60);
    EXPECT_GT(markerWidth(editor.viewport()->grab().toImage()), small + 5);
}

// The first line of a list paragraph, marker and text, starts the level's first indent
// right of the other lines (left when negative, never beyond the paragraph's edge).
TEST_F(ListMarkersTest, TheFirstLineStandsAtTheLevelsFirstIndent) {
    // The x values are pixels from the paragraph's left edge.
    struct Case {
        int firstIndent, leftIndent;
        int firstLineX, otherLinesX, markerX;
    };
    // The first line's text stands at max(0, leftIndent + firstIndent) and the marker at max(0,
    // firstIndent). So 20 and 30 give 50 and 20, while -40 and 30 would give -10 and -40 and both
    // stop at 0.
    const Case cases[] = {
        {20, 30, 50, 30, 20}, {0, 24, 24, 24, 0}, {-10, 30, 20, 30, 0}, {-40, 30, 0, 30, 0}};
    // Long enough to wrap in a 400 pixel wide editor, since the checks need a second line.
    const QString words = QStringLiteral("words ").repeated(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstIndent);
        TRVListStyle numbers = TRVStyle::numberingTemplate();
        numbers.levels[0].firstIndent = c.firstIndent;
        numbers.levels[0].leftIndent = c.leftIndent;
        sheet.listStyles = {numbers};
        RVDocModel doc;
        RVParagraph p = RVTestDocs::paragraph(words);
        p.listStyle = 0;
        doc.addParagraph(p);
        doc.addParagraph(RVTestDocs::paragraph(words));
        editor.resize(400, 300);
        editor.loadModel(doc, sheet);
        editor.format();
        // As loaded, and as stored and loaded again.
        TRichViewEdit reloaded;
        reloaded.resize(400, 300);
        ASSERT_TRUE(reloaded.loadFromBytes(editor.saveToBytes()));
        reloaded.format();
        EXPECT_EQ(reloaded.rvStyle().listStyles.at(0).levels.at(0).firstIndent, c.firstIndent);
        // RTF puts the first line, with the marker, where the editor draws the marker.
        const QByteArray rtf = RVRtf::write(sheet, doc);
        // RTF measures in twips, 15 to a pixel at 96 per inch, and its first indent is relative to
        // the left one. For the first case that is (20 - 30) * 15 = -150 and 30 * 15 = 450.
        const QByteArray indents = "\\fi" + QByteArray::number((c.markerX - c.leftIndent) * 15) + "\\li" +
                                   QByteArray::number(c.leftIndent * 15);
        EXPECT_EQ(rtf.count(indents), 2) << rtf.toStdString();  // the list table and the paragraph
        for (TRichViewEdit* view : {&editor, &reloaded}) {
            const QTextBlock b = view->document()->firstBlock();
            ASSERT_GT(b.layout()->lineCount(), 1);
            EXPECT_EQ(b.layout()->lineAt(0).x(), c.firstLineX);
            EXPECT_EQ(b.layout()->lineAt(1).x(), c.otherLinesX);
            // The marker's leftmost dark pixel, on the first line left of its text.
            const QImage shot = view->viewport()->grab().toImage();
            const QRectF box = view->document()->documentLayout()->blockBoundingRect(b);
            const QTextLine first = b.layout()->lineAt(0);
            int left = -1;
            // Only the rows of the first line are scanned. With a positive first indent the other
            // lines start further left (30 against 50), and their text would be taken for the
            // marker.
            for (int y = int(box.top() + first.y()); y < int(box.top() + first.y() + first.height()); ++y)
                for (int x = 0; x < int(box.left() + first.x()) && x < shot.width(); ++x)
                    if (qGray(shot.pixel(x, y)) < 128 && (left < 0 || x < left))
                        left = x;
            const int markerX = left - int(box.left());
            // The case with the text at 0 has no pixels left of it to search, so only its line
            // positions are checked.
            if (c.firstLineX >= 12) {  // room for the marker left of the text
                // The few pixels of tolerance allow for the blank space a glyph may have at its
                // left side.
                EXPECT_GE(markerX, c.markerX);
                EXPECT_LT(markerX, c.markerX + 6);
            }
        }
    }

    // Joining and leaving the list, by the list command and by Backspace at its start.
    const QTextBlock plain = editor.document()->lastBlock();
    RVTestDocs::select(editor, plain.position(), plain.position());
    TRVListStyle numbers = TRVStyle::numberingTemplate();
    numbers.levels[0].firstIndent = 20;
    editor.rvStyle().listStyles.push_back(numbers);
    // The new style was appended, so its index is the last one.
    editor.applyListStyle(int(editor.rvStyle().listStyles.size()) - 1);
    editor.format();
    // The template's left indent of 24 plus the first indent of 20; the second line keeps just the
    // 24.
    EXPECT_EQ(plain.layout()->lineAt(0).x(), 44);
    EXPECT_EQ(plain.layout()->lineAt(1).x(), 24);
    editor.removeLists();
    editor.format();
    EXPECT_EQ(plain.layout()->lineAt(0).x(), 0);
    // With the caret at the very start there is no character to delete, so Backspace takes the
    // paragraph out of its list instead.
    RVTestDocs::select(editor, 0, 0);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    editor.format();
    EXPECT_EQ(editor.document()->firstBlock().textList(), nullptr);
    EXPECT_EQ(editor.document()->firstBlock().layout()->lineAt(0).x(), 0);
}

TEST_F(ListMarkersTest, PrintedPagesCarryTheMarkers) {
    load(TRVStyle::numberingTemplate());
    TRVPrint print;
    print.assignSource(editor);
    // drawPage() ignores page numbers above the formatted count, which is 0 until formatPages()
    // has run.
    ASSERT_EQ(print.formatPages(), 1);
    auto page = [&] {
        // One image pixel per layout pixel, so bodyRect() can be used directly as image
        // coordinates.
        QImage image(print.pagePixels().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        print.drawPage(painter, 1);
        return image;
    };
    // Left of the text, which stands 24 pixels in, only the markers draw.
    const QImage shot = page();
    const QRectF body = print.bodyRect();
    int dark = 0;
    // Stopping at 22 keeps two pixels clear of the text, so its smoothed edges are not counted.
    for (int y = int(body.top()); y < int(body.top()) + 60; ++y)
        for (int x = int(body.left()); x < int(body.left()) + 22; ++x)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10);
}

TEST_F(ListMarkersTest, PastedListsTakeTheSheetsListStyles) {
    // The test keeps ownership of the mime data and deletes it after the insert.
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<ul><li>dot</li></ul><ol><li>first</li><li>second</li></ol>"));
    editor.insertFromMimeData(html);
    delete html;
    const RVDocModel pasted = editor.toModel();
    ASSERT_GE(pasted.blocks.size(), 3u);
    const std::vector<TRVListStyle>& lists = editor.rvStyle().listStyles;
    // at() throws for a paragraph in no list, since -1 turns into a huge index, and that fails the
    // test.
    const auto styleOf = [&](int no) { return lists.at(pasted.blocks[no].para.listStyle); };
    EXPECT_EQ(styleOf(0), TRVStyle::bulletTemplate());
    EXPECT_EQ(styleOf(1), TRVStyle::numberingTemplate());
    // The numbered list counts from its own first item; the bullet paragraph before it does not
    // add to it.
    EXPECT_EQ(marker(2), QStringLiteral("2."));
}

}  // namespace
