/*
 * Holds a private copy of a view's document and draws it page by page. Control runs in a fixed
 * order: assignSource() rebuilds the copy, formatPages() lays it out and sets the page count, and
 * only then do drawPage() and print() draw. Margins and page size are read afresh on each use, so
 * a change to them needs another formatPages() before drawing.
 */
#include "platform/richedit/RVPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>

#include "platform/richedit/CustomRichView.h"
#include "platform/richedit/RVBuilder.h"
#include "platform/richedit/RVDocument.h"
#include "platform/richedit/RVListMarkers.h"

namespace {
constexpr double kPixelsPerMM = 96.0 / 25.4;
}

TRVPrint::TRVPrint(QObject* parent) : QObject(parent), doc_(std::make_unique<TRVDocument>()) {}

TRVPrint::~TRVPrint() = default;

void TRVPrint::assignSource(const TCustomRichView& source) {
    style_ = source.rvStyle();
    doc_ = std::make_unique<TRVDocument>();
    // The copy is only laid out and drawn, so no undo steps need to be kept for the insert.
    doc_->setUndoRedoEnabled(false);
    doc_->setDefaultFont(source.document()->defaultFont());
    doc_->setDocumentMargin(source.document()->documentMargin());
    QTextCursor cursor(doc_.get());
    RVBuilder::insert(cursor, source.toModel(), style_, *doc_);
    doc_->installObjectHandlers();
    background_ = source.palette().color(QPalette::Base);
    hasSource_ = true;
    // The new copy has not been laid out, so there is nothing to draw until formatPages() runs.
    pageCount_ = 0;
}

QSizeF TRVPrint::pagePixels() const {
    QSizeF mm = pageSize_.size(QPageSize::Millimeter);
    return mm * kPixelsPerMM;
}

QRectF TRVPrint::bodyRect() const {
    QSizeF page = pagePixels();
    double left = leftMarginMM * kPixelsPerMM, top = topMarginMM * kPixelsPerMM;
    // Margins wider than the paper would give a negative size; the body stays at least one pixel
    // each way.
    return QRectF(left, top, std::max(1.0, page.width() - left - rightMarginMM * kPixelsPerMM),
                  std::max(1.0, page.height() - top - bottomMarginMM * kPixelsPerMM));
}

int TRVPrint::formatPages() {
    if (!hasSource_) {
        pageCount_ = 0;
        return 0;
    }
    doc_->setPageSize(bodyRect().size());
    pageCount_ = doc_->pageCount();
    emit formatted();
    return pageCount_;
}

void TRVPrint::drawPage(QPainter& painter, int no) const {
    if (no < 1 || no > pageCount_)
        return;
    QRectF body = bodyRect();
    painter.save();
    painter.translate(body.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), body.size()));
    // The document is one tall strip cut into body heights. With a body 971 pixels high, page 2
    // shows the strip from 971 to 1942, moved up by 971 and clipped to the body.
    double offset = (no - 1) * body.height();
    painter.translate(0, -offset);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, offset, body.width(), body.height());
    context.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(&painter, context);
    RVListMarkers::paint(painter, *doc_, style_, context.clip, Qt::black);
    painter.restore();
}

bool TRVPrint::print(QPrinter& printer) const {
    if (pageCount_ < 1)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Layout pixels are 1/96 inch, so a 600 dpi printer gets a scale of 6.25.
    double scale = printer.resolution() / 96.0;
    QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    for (int no = 1; no <= pageCount_; ++no) {
        // The painter starts on the first page; a new one is asked for only between pages, so no
        // blank page trails.
        if (no > 1)
            printer.newPage();
        painter.save();
        // Margins are measured from the paper's edge, not from the printable area.
        painter.translate(paper.left() - printable.left(), paper.top() - printable.top());
        painter.scale(scale, scale);
        drawPage(painter, no);
        painter.restore();
    }
    return painter.end();
}
