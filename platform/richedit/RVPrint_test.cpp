/*
 * Runs documents of numbered lines through the print component and checks page geometry, page
 * count, PDF output and the preview's paging and zoom. Each print test follows the same order:
 * load an editor, assign it as the source, format the pages, then draw or navigate. The last test
 * concerns the read-only view instead, and checks that filling, animating and restyling it do not
 * count as changes.
 */
#include "platform/richedit/RVPrint.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <cmath>

#include "platform/richedit/RVDocument.h"
#include "platform/richedit/RVPrintPreview.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichView.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// Short paragraphs that each fit on one line, so the line count equals the paragraph count.
RVDocModel lines(int count) {
    RVDocModel doc;
    for (int i = 0; i < count; ++i)
        doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("line %1").arg(i)));
    return doc;
}

TEST(RVPrint, LongDocumentPaginatesWithTwentyMillimetreMargins) {
    TRichViewEdit editor;
    // No inner margin, so the body height divided by the line height is the number of lines per
    // page.
    editor.document()->setDocumentMargin(0);
    editor.loadModel(lines(200), TRVStyle());
    TRVPrint print;
    print.assignSource(editor);
    int pages = print.formatPages();
    ASSERT_EQ(pages, print.pageCount());

    // A4 is 210 x 297 mm; 20 mm on each side leaves 170 x 257 mm of body.
    QRectF body = print.bodyRect();
    EXPECT_NEAR(body.left(), 20 * 96 / 25.4, 0.01);
    EXPECT_NEAR(body.height(), 257 * 96 / 25.4, 0.01);
    EXPECT_NEAR(body.width(), 170 * 96 / 25.4, 0.01);

    double lineHeight =
        print.document()->documentLayout()->blockBoundingRect(print.document()->begin()).height();
    ASSERT_GT(lineHeight, 0);
    int perPage = int(body.height() / lineHeight);
    // Division rounded up, so a last page that is partly filled counts: 200 lines at 45 a page
    // give 244 / 45 = 5.
    int expected = (200 + perPage - 1) / perPage;
    EXPECT_EQ(print.pageCount(), expected);
    EXPECT_GT(expected, 2);

    // Formatting without an assigned source gives no pages.
    TRVPrint empty;
    EXPECT_EQ(empty.formatPages(), 0);
}

TEST(RVPrint, PrintsEveryPage) {
    TRichViewEdit editor;
    editor.loadModel(lines(120), TRVStyle());
    TRVPrint print;
    print.assignSource(editor);
    int pages = print.formatPages();
    ASSERT_GE(pages, 2);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    ASSERT_TRUE(print.print(printer));
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    QByteArray bytes = pdf.readAll();
    // The word boundary keeps the PDF's /Pages tree node out of the count. Latin-1 maps each byte
    // to one character, so the binary parts do no harm.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))),
              pages);
}

TEST(RVPrint, PreviewNavigatesAndZooms) {
    TRichViewEdit editor;
    editor.loadModel(lines(200), TRVStyle());
    TRVPrint print;
    print.assignSource(editor);
    int pages = print.formatPages();
    ASSERT_GE(pages, 3);

    TRVPrintPreview preview;
    preview.resize(800, 600);
    // A visible widget gets its resize event at once; a hidden one would get it only when shown,
    // and the resize check below relies on it.
    preview.show();
    int zoomEvents = 0;
    QObject::connect(&preview, &TRVPrintPreview::zoomChanged, [&] { ++zoomEvents; });
    preview.setPrint(&print);
    EXPECT_EQ(preview.currentPage(), 1);
    // Stepping back from the first page stays there, as stepping on from the last does further
    // down.
    preview.previous();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.next();
    EXPECT_EQ(preview.currentPage(), 2);
    preview.last();
    EXPECT_EQ(preview.currentPage(), pages);
    preview.next();
    EXPECT_EQ(preview.currentPage(), pages);
    preview.first();
    EXPECT_EQ(preview.currentPage(), 1);

    preview.setZoomPercent(150);
    EXPECT_EQ(preview.zoomPercent(), 150);
    EXPECT_EQ(zoomEvents, 1);
    preview.setZoomMode(TRVPrintPreview::ZoomMode::PageWidth);
    int width = preview.zoomPercent();
    preview.setZoomMode(TRVPrintPreview::ZoomMode::FullPage);
    int full = preview.zoomPercent();
    // Full page takes the smaller of the width and height fits, so it cannot exceed the page width
    // zoom.
    EXPECT_LE(full, width);
    // A lower bound, because a zoom mode signals only when the percent really changes.
    EXPECT_GE(zoomEvents, 2);
    // The zoom follows the window size in a zoom mode.
    preview.resize(400, 300);
    EXPECT_LT(preview.zoomPercent(), full);
    QImage shot(preview.size(), QImage::Format_RGB32);
    preview.render(&shot);  // paints without a crash
}

TEST(RichView, AnimationsAndStyleChangesRaiseNoChangeEvent) {
    TRichView view;
    view.resize(400, 300);
    view.setMargins(20, 170);
    QPixmap tile(8, 8);
    tile.fill(Qt::darkBlue);
    view.setBackgroundPicture(tile);
    int changes = 0;
    // Connected after the margins and background are set, so the count covers the appended text,
    // the animation and the restyling.
    QObject::connect(&view, &TCustomRichView::changed, [&] { ++changes; });
    RVDocModel doc;
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("Heading"), 1, 1));
    view.appendModel(doc);
    std::vector<QImage> frames;
    for (int i = 0; i < 3; ++i) {
        frames.emplace_back(4, 4, QImage::Format_RGB32);
        // Reds of 0, 80 and 160 tell the frames apart; frame 2 must show 160.
        frames.back().fill(QColor(i * 80, 0, 0));
    }
    int anim = view.appendAnimation(frames);
    ASSERT_EQ(view.animationFrameCount(anim), 3);
    view.setAnimationFrame(anim, 2);
    // The document draws the animation from this image resource, so setting a frame must replace
    // what is stored under its name.
    QImage shown = view.document()
                       ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rvpic:1")))
                       .value<QImage>();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(160, 0, 0));

    // The sheet is edited in place, and refreshStyles() carries the new colour into text that is
    // already in the document.
    view.rvStyle().textStyles[1].color = QColor(150, 0, 0);
    view.refreshStyles();
    QTextCharFormat f = view.document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(f.foreground().color(), QColor(150, 0, 0));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(view.isReadOnly());
    // The animation adds nothing to the plain text.
    EXPECT_EQ(view.plainText(), QStringLiteral("Heading"));
}

}  // namespace
