/*
 * Builds the sample sheet, pictures and document the tests share, and reads a few facts back from
 * JPEG bytes. sheet and everyItemKind belong together, since the document's list numbers index the
 * sheet's list styles. Nothing here is random, so repeated calls give equal content.
 */
#include "platform/richedit/RVTestDocs.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextEdit>

namespace RVTestDocs {

TRVStyle sheet() {
    TRVStyle s;
    // The bullet goes first: everyItemKind uses list style 0 for its bullet and 1 for its
    // numbering.
    s.listStyles.push_back(TRVStyle::bulletTemplate());
    s.listStyles.push_back(TRVStyle::numberingTemplate());
    return s;
}

QByteArray jpegBytes(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + seed * 3) % 256, (x + y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

JpegFacts jpegFacts(const QByteArray& bytes) {
    JpegFacts facts;
    // Reads past the end give 0, so short input needs no checks of its own.
    auto at = [&](int i) { return i < bytes.size() ? quint8(bytes[i]) : 0; };
    if (at(0) != 0xFF || at(1) != 0xD8)
        return facts;
    // Walks the segments: 0xFF, a marker byte, then a big-endian length.
    for (int i = 2; i + 4 < bytes.size();) {
        if (at(i) != 0xFF)
            break;
        const int marker = at(i + 1);
        const int length = at(i + 2) << 8 | at(i + 3);
        // The byte at i + 4 holds the table's precision and number; its entries start after it.
        if (marker == 0xDB && facts.firstQuant < 0)
            facts.firstQuant = at(i + 5);
        if (marker == 0xC0 || marker == 0xC2) {
            facts.baseline = marker == 0xC0;
            // Precision, height and width take the five bytes before the component count.
            facts.components = at(i + 9);
        }
        // Compressed data follows the scan header, not further segments.
        if (marker == 0xDA)
            break;
        // The length counts its own two bytes but not the marker's: length 67 at offset 20 leads
        // to offset 89.
        i += 2 + length;
    }
    return facts;
}

RVParagraph paragraph(const QString& text, int style, int paraStyle) {
    RVParagraph p;
    p.paraStyle = paraStyle;
    p.items.push_back(RVItem::makeText(text, style));
    return p;
}

RVDocModel everyItemKind() {
    RVDocModel doc;
    RVParagraph first = paragraph(QStringLiteral("Hello "), 0);
    first.items.push_back(RVItem::makeText(QStringLiteral("粗体"), 1));
    first.items.push_back(RVItem::makeText(QStringLiteral("link"), 4, QStringLiteral("http://example.org/")));
    first.items[0].checkpoint = RVCheckpoint{QStringLiteral("Intro"), QStringLiteral("1")};
    doc.addParagraph(first);

    RVParagraph bullet = paragraph(QStringLiteral("item one"), 3);
    bullet.listStyle = 0;
    doc.addParagraph(bullet);
    RVParagraph numbered = paragraph(QStringLiteral("step one"), 0);
    numbered.listStyle = 1;
    doc.addParagraph(numbered);

    RVParagraph pictures;
    RVItem pic;
    pic.kind = RVItem::Kind::Picture;
    pic.picture.data = jpegBytes(8, 6);
    pic.picture.format = "jpg";
    pic.picture.name = QStringLiteral("photo");
    pic.picture.vAlign = TRVVAlign::Middle;
    pic.picture.width = 8;
    pic.picture.height = 6;
    pictures.items.push_back(pic);
    pictures.items.push_back(RVItem::makeText(QStringLiteral(" after picture"), 2));
    doc.addParagraph(pictures);

    RVParagraph line;
    RVItem rule;
    rule.kind = RVItem::Kind::Line;
    rule.line.width = 2;
    rule.line.style = TRVLineStyle::Dash;
    rule.line.color = QColor(255, 0, 0);
    line.items.push_back(rule);
    doc.addParagraph(line);

    RVTable table = RVTable::make(3, 3);
    // (0,0) spans two columns, (1,0) spans two rows.
    table.cells.erase(table.cells.begin() + 1);  // (0,1)
    table.cells[0].colSpan = 2;
    table.cells[2].rowSpan = 2;                  // (1,0)
    table.cells.erase(table.cells.begin() + 5);  // (2,0)
    // The erasures leave (0,0), (0,2), (1,0), (1,1), (1,2), (2,1) and (2,2), so cells[1] is (0,2)
    // and cells[3] is (1,1).
    table.cells[0].content.blocks[0].para.items[0].text.text = QStringLiteral("merged");
    table.cells[1].content.blocks[0].para.items[0].checkpoint =
        RVCheckpoint{QStringLiteral("In cell"), QStringLiteral("1")};
    table.cells[1].content.blocks[0].para.items[0].text.text = QStringLiteral("cell text");
    table.cells[3].content.addParagraph(paragraph(QStringLiteral("second line"), 1, 1));
    RVBlock tableBlock;
    tableBlock.table = std::make_shared<RVTable>(table);
    doc.blocks.push_back(tableBlock);

    doc.addParagraph(paragraph(QStringLiteral("end"), 5, 1));
    return doc;
}

void select(QTextEdit& editor, int from, int to) {
    QTextCursor c = editor.textCursor();
    // Sets the anchor too, so a from beyond to selects backwards.
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor.setTextCursor(c);
}

}  // namespace RVTestDocs
