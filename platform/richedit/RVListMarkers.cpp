/*
 * Works out the marker text and first-line indent of list paragraphs, and paints the markers over
 * the laid-out document. All of it rests on levelOf, which turns the numbers stored on a block's
 * list format into a level of the sheet; without a level there is no marker and the indent is 0.
 * Painting takes its position from the block's own format, so after a change of style or list the
 * indents have to be brought up to date with fitIndents first.
 */
#include "platform/richedit/RVListMarkers.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RVStyle.h"

namespace RVListMarkers {

namespace {

const TRVListLevel* levelOf(const TRVStyle& sheet, int listNo, int level) {
    const TRVListStyle* style = sheet.list(listNo);
    if (!style || style->levels.empty())
        return nullptr;
    // A level out of range goes to the nearest one: in a list of three levels, 5 gives the third
    // and -1 the first.
    return &style->levels[std::clamp(level, 0, int(style->levels.size()) - 1)];
}

const TRVListLevel* levelOf(const QTextBlock& block, const TRVStyle& sheet) {
    const QTextList* list = block.textList();
    if (!list || !list->format().hasProperty(RVFormat::ListStyleNo))
        return nullptr;
    return levelOf(sheet, list->format().intProperty(RVFormat::ListStyleNo),
                   list->format().intProperty(RVFormat::ListLevel));
}

// Counts a to z, then aa, ab and so on; there is no zero digit, hence the n - 1. For 28 the last
// letter is b and 1 is left, which puts an a in front: ab. Zero and negative numbers give an empty
// text.
QString letters(int n, char first) {
    QString out;
    for (; n > 0; n = (n - 1) / 26)
        out.prepend(QLatin1Char(char(first + (n - 1) % 26)));
    return out;
}

// Takes the largest value that still fits, so the table has to stay in descending order with the
// pairs such as cm and iv in it: 1994 gives mcmxciv. Below 1 the text is empty.
QString roman(int n) {
    static const std::pair<int, const char*> digits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    for (const auto& [value, text] : digits)
        for (; n >= value; n -= value)
            out += QLatin1String(text);
    return out;
}

QString numberText(TRVListType type, int n) {
    switch (type) {
        case TRVListType::LowerAlpha:
            return letters(n, 'a');
        case TRVListType::UpperAlpha:
            return letters(n, 'A');
        case TRVListType::LowerRoman:
            return roman(n);
        case TRVListType::UpperRoman:
            return roman(n).toUpper();
        default:
            return QString::number(n);
    }
}

// The first block to look at for area: the one at its top, or the start of the table
// that block sits in (cells lower in the table may reach into the area).
QTextBlock firstIn(const QTextDocument& doc, const QRectF& area) {
    const int at = doc.documentLayout()->hitTest(area.topLeft(), Qt::FuzzyHit);
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // The hit test can return -1, which becomes the start of the document.
    c.setPosition(std::max(0, at));
    QTextTable* outer = nullptr;
    for (QTextTable* t = c.currentTable(); t;) {
        outer = t;
        QTextCursor up(const_cast<QTextDocument*>(&doc));
        // The position just before a table belongs to whatever contains it, so each round climbs
        // one level until no table is left.
        up.setPosition(t->firstPosition() - 1);
        t = up.currentTable();
    }
    return doc.findBlock(outer ? outer->firstPosition() : c.position());
}

}  // namespace

int firstLineIndent(const TRVListLevel& level) {
    // A hanging first line may not reach past the paragraph's own left edge: with a left indent of
    // 20, a first indent of -30 becomes -20.
    return std::max(level.firstIndent, -std::max(0, level.leftIndent));
}

int firstLineIndent(const TRVStyle& sheet, int listNo, int level) {
    const TRVListLevel* lv = levelOf(sheet, listNo, level);
    return lv ? firstLineIndent(*lv) : 0;
}

int firstLineIndent(const QTextBlock& block, const TRVStyle& sheet) {
    const TRVListLevel* lv = levelOf(block, sheet);
    return lv ? firstLineIndent(*lv) : 0;
}

bool indentsFit(const QTextBlock& block, const TRVStyle& sheet) {
    const QTextBlockFormat f = block.blockFormat();
    // Outside lists a paragraph's indent is its style's left indent alone.
    return f.textIndent() == firstLineIndent(block, sheet) && (block.textList() || f.indent() == 0);
}

// Blocks that already fit are left alone, since setting a format costs a layout and an undo entry
// even when nothing differs. The caller's cursor ends up at the start of a block that was changed.
void fitIndents(QTextCursor& cursor, const QTextBlock& block, const TRVStyle& sheet) {
    if (indentsFit(block, sheet))
        return;
    QTextBlockFormat f = block.blockFormat();
    f.setTextIndent(firstLineIndent(block, sheet));
    if (!block.textList())
        f.setIndent(0);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(f);
}

QString text(const QTextBlock& block, const TRVStyle& sheet) {
    const TRVListLevel* level = levelOf(block, sheet);
    if (!level)
        return {};
    if (!level->isNumbered()) {
        // The bullet is a character of the marker font; in the Symbol font 0xB7 is the
        // filled circle, which Unicode fonts hold as U+2022.
        QString bullet = level->markerText.isEmpty() ? QString(QChar(0xB7)) : level->markerText;
        if (level->markerFont.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
            bullet.replace(QChar(0xB7), QChar(0x2022));
        return bullet;
    }
    // Items count from 0 within their Qt list, so the third item of a list starting from 1 gets 3.
    const int number = level->startFrom + block.textList()->itemNumber(block);
    QString format = level->markerText.isEmpty() ? QStringLiteral("%0:s.") : level->markerText;
    const int own = block.textList()->format().intProperty(RVFormat::ListLevel);
    // The level number is put into the placeholder first: level 0 searches for %0:s. With the
    // default format, number 3 as a lower-case letter then gives "c.".
    format.replace(QStringLiteral("%%1:s").arg(own), numberText(level->type, number));
    return format;
}

void paint(QPainter& painter, const QTextDocument& doc, const TRVStyle& sheet, const QRectF& area,
           const QColor& color) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    painter.save();
    painter.setPen(color);
    for (QTextBlock b = firstIn(doc, area); b.isValid(); b = b.next()) {
        const QRectF box = layout->blockBoundingRect(b);
        // Outside tables, blocks follow each other downwards, so the first one below the area ends
        // the loop. Cells of a row lie side by side, and a block further on may be higher up
        // again, so inside a table the loop continues.
        if (box.top() > area.bottom() && !QTextCursor(b).currentTable())
            break;
        const TRVListLevel* level = levelOf(b, sheet);
        // A block without lines has no first line to align with.
        if (!level || !box.intersects(area) || !b.layout() || b.layout()->lineCount() == 0)
            continue;
        QFont font(level->markerFont);
        font.setPointSize(level->markerSize > 0 ? level->markerSize : 12);
        QTextLayout marker(text(b, sheet), font);
        marker.beginLayout();
        QTextLine line = marker.createLine();
        marker.endLayout();
        // On the first line's baseline, at the paragraph's left edge moved by the first
        // line's indent.
        const QTextLine first = b.layout()->lineAt(0);
        const qreal baseline = box.top() + first.y() + first.ascent();
        // A negative text indent counts as 0 here.
        const qreal x =
            box.left() + b.blockFormat().leftMargin() + std::max(0.0, b.blockFormat().textIndent());
        // Drawing starts at the top of the marker, so its own ascent is subtracted: a baseline at
        // 112 and an ascent of 10 put it at 102. Marker and text then share a baseline even in
        // different font sizes.
        marker.draw(&painter, QPointF(x, baseline - line.ascent()));
    }
    painter.restore();
}

}  // namespace RVListMarkers
