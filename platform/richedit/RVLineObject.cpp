/*
 * Gives Qt's document layout the size of a rule and paints it. The layout calls these functions
 * through the handler that install registers, so install has to run for each document, and again
 * if its layout is replaced, or the rules do not appear.
 */
#include "platform/richedit/RVLineObject.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPen>
#include <QTextDocument>

#include "platform/richedit/RVFormat.h"

namespace {
// Space above and below the rule: a line of width 2 takes a height of 10.
constexpr qreal kPadding = 4;
}

QSizeF TRVLineObject::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
    int width = std::max(1, format.intProperty(RVFormat::LineWidth));
    qreal textWidth = doc->pageSize().width();
    // A document without a page size reports no positive width.
    if (textWidth <= 0)
        textWidth = doc->idealWidth();
    // A page width of 400 with a margin of 4 leaves 390.
    textWidth -= 2 * doc->documentMargin() + 2;
    return QSizeF(std::max<qreal>(textWidth, 20), width + 2 * kPadding);
}

void TRVLineObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                               const QTextFormat& format) {
    int width = std::max(1, format.intProperty(RVFormat::LineWidth));
    QColor color = format.hasProperty(RVFormat::LineColor) ? format.colorProperty(RVFormat::LineColor)
                                                           : painter->pen().color();
    QPen pen(color, width);
    switch (format.intProperty(RVFormat::LineStyle)) {
        case 1:
            pen.setStyle(Qt::DashLine);
            break;
        case 2:
            pen.setStyle(Qt::DotLine);
            break;
        default:
            pen.setStyle(Qt::SolidLine);
            break;
    }
    painter->save();
    painter->setPen(pen);
    qreal y = rect.center().y();
    painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    painter->restore();
}

void TRVLineObject::install(QTextDocument* doc) {
    // The document is the handler's parent and deletes it.
    auto* handler = new TRVLineObject(doc);
    doc->documentLayout()->registerHandler(RVFormat::kLineObjectType, handler);
}
