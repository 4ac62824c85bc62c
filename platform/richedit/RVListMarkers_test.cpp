#include "platform/richedit/RVListMarkers.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/richedit/RVPrint.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

class ListMarkersTest : public ::testing::Test {
  protected:
    // Three paragraphs in list style 0 (a bullet list unless changed), a plain one after.
    void load(const TRVListStyle& list) {
        sheet.listStyles = {list};
        RVDocModel doc;
        for (const char* text : {"one", "two", "three", "plain"}) {
            RVParagraph p = RVTestDocs::paragraph(QString::fromLatin1(text));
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
        const int textX = int(box.left() + block(0).layout()->lineAt(0).x());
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
    numbers.levels[0].startFrom = 3;
    load(numbers);
    EXPECT_EQ(marker(0), QStringLiteral("3."));
    EXPECT_EQ(marker(2), QStringLiteral("5."));

    numbers.levels[0].type = TRVListType::LowerAlpha;
    numbers.levels[0].markerText = QStringLiteral("(%0:s)");
    numbers.levels[0].startFrom = 26;
    load(numbers);
    EXPECT_EQ(marker(0), QStringLiteral("(z)"));
    EXPECT_EQ(marker(1), QStringLiteral("(aa)"));
    numbers.levels[0].type = TRVListType::UpperRoman;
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

    numbers.levels[0].markerSize = 30;
    numbers.levels[0].leftIndent = 60;
    load(numbers);
    EXPECT_EQ(block(0).layout()->lineAt(0).x(), 60);
    EXPECT_GT(markerWidth(editor.viewport()->grab().toImage()), small + 5);
}

TEST_F(ListMarkersTest, PrintedPagesCarryTheMarkers) {
    load(TRVStyle::numberingTemplate());
    TRVPrint print;
    print.assignSource(editor);
    ASSERT_EQ(print.formatPages(), 1);
    auto page = [&] {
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
    for (int y = int(body.top()); y < int(body.top()) + 60; ++y)
        for (int x = int(body.left()); x < int(body.left()) + 22; ++x)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10);
}

TEST_F(ListMarkersTest, PastedListsTakeTheSheetsListStyles) {
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<ul><li>dot</li></ul><ol><li>first</li><li>second</li></ol>"));
    editor.insertFromMimeData(html);
    delete html;
    const RVDocModel pasted = editor.toModel();
    ASSERT_GE(pasted.blocks.size(), 3u);
    const std::vector<TRVListStyle>& lists = editor.rvStyle().listStyles;
    const auto styleOf = [&](int no) { return lists.at(pasted.blocks[no].para.listStyle); };
    EXPECT_EQ(styleOf(0), TRVStyle::bulletTemplate());
    EXPECT_EQ(styleOf(1), TRVStyle::numberingTemplate());
    EXPECT_EQ(marker(2), QStringLiteral("2."));
}

}  // namespace
