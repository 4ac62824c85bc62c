/*
 * Shows one page of a print component, scaled and scrolled inside the viewport. The zoom is either
 * a fixed percent or worked out from the viewport size, and updateZoom() runs again whenever the
 * component is formatted or the widget is resized. pageRect() turns zoom and scroll positions into
 * the page's place, which paintEvent() uses to set up the painter for the component's own drawing.
 * The component is not owned here.
 */
#include "platform/richedit/RVPrintPreview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/richedit/RVPrint.h"

namespace {
constexpr int kGap = 10;  // pixels around the page
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 500;
}  // namespace

TRVPrintPreview::TRVPrintPreview(QWidget* parent) : QAbstractScrollArea(parent) {
    // Without a focus policy that accepts clicks and tabbing, the paging keys would not arrive.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void TRVPrintPreview::setPrint(TRVPrint* print) {
    print_ = print;
    page_ = pageCount() > 0 ? 1 : 0;
    if (print_)
        connect(print_, &TRVPrint::formatted, this, [this] {
            // A new layout may have fewer pages: page 7 of what are now 4 becomes 4. Page 0
            // becomes 1 once there are pages, and with none it is 0.
            page_ = std::clamp(page_, pageCount() > 0 ? 1 : 0, pageCount());
            updateZoom();
            viewport()->update();
        });
    updateZoom();
    viewport()->update();
}

int TRVPrintPreview::pageCount() const {
    return print_ ? print_->pageCount() : 0;
}

void TRVPrintPreview::showPage(int no) {
    if (pageCount() < 1)
        return;
    // previous() and next() pass numbers one past either end; the clamp makes them stay on the
    // first or last page.
    no = std::clamp(no, 1, pageCount());
    if (no != page_) {
        page_ = no;
        // A newly shown page starts at its top, wherever the last one was scrolled to.
        verticalScrollBar()->setValue(0);
        viewport()->update();
    }
    emit pageChanged();
}

void TRVPrintPreview::first() {
    showPage(1);
}
void TRVPrintPreview::previous() {
    showPage(page_ - 1);
}
void TRVPrintPreview::next() {
    showPage(page_ + 1);
}
void TRVPrintPreview::last() {
    showPage(pageCount());
}

void TRVPrintPreview::setZoomMode(ZoomMode mode) {
    mode_ = mode;
    updateZoom();
}

void TRVPrintPreview::setZoomPercent(int percent) {
    // An explicit percent ends any fitting mode, so a later resize leaves it alone.
    mode_ = ZoomMode::Percent;
    int z = std::clamp(percent, kMinZoom, kMaxZoom);
    if (z != zoom_) {
        zoom_ = z;
        updateScrollBars();
        viewport()->update();
    }
    emit zoomChanged();
}

void TRVPrintPreview::updateZoom() {
    if (!print_ || mode_ == ZoomMode::Percent) {
        updateScrollBars();
        return;
    }
    QSizeF page = print_->pagePixels();
    // With an 800 x 600 viewport, A4 (about 794 x 1123 pixels) gives 780 / 794 = 0.98 and 580 /
    // 1123 = 0.51. Page width then zooms to 98 and full page takes the smaller, 51. Cutting off
    // the fraction keeps the page from outgrowing the space.
    double w = std::max(1, viewport()->width() - 2 * kGap) / page.width();
    double h = std::max(1, viewport()->height() - 2 * kGap) / page.height();
    double factor = mode_ == ZoomMode::PageWidth ? w : std::min(w, h);
    int z = std::clamp(int(factor * 100), kMinZoom, kMaxZoom);
    bool changed = z != zoom_;
    zoom_ = z;
    updateScrollBars();
    viewport()->update();
    if (changed)
        emit zoomChanged();
}

QRectF TRVPrintPreview::pageRect() const {
    if (!print_)
        return {};
    QSizeF size = print_->pagePixels() * (zoom_ / 100.0);
    // Centres a page narrower than the viewport; a wider one starts at the gap and is moved by the
    // scroll bar.
    double x = std::max<double>(kGap, (viewport()->width() - size.width()) / 2);
    return QRectF(QPointF(x - horizontalScrollBar()->value(), kGap - verticalScrollBar()->value()), size);
}

void TRVPrintPreview::updateScrollBars() {
    if (!print_)
        return;
    QSizeF size = print_->pagePixels() * (zoom_ / 100.0);
    // The range is what does not fit, gaps included: a page 794 wide in a 400 wide viewport
    // scrolls by 794 + 20 - 400 = 414.
    horizontalScrollBar()->setRange(0, std::max(0, int(size.width()) + 2 * kGap - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, int(size.height()) + 2 * kGap - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

void TRVPrintPreview::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!print_ || page_ < 1)
        return;
    QRectF page = pageRect();
    painter.fillRect(page.translated(3, 3), Qt::black);
    painter.fillRect(page, print_->background().isValid() ? print_->background() : QColor(Qt::white));
    painter.save();
    painter.translate(page.topLeft());
    // From here one unit is one layout pixel, as drawPage() expects, and bodyRect() fits the same
    // coordinates.
    painter.scale(zoom_ / 100.0, zoom_ / 100.0);
    print_->drawPage(painter, page_);
    // Width 0 is a cosmetic pen: the line stays one pixel thick at any zoom.
    QPen dotted(Qt::gray, 0, Qt::DotLine);
    painter.setPen(dotted);
    painter.drawRect(print_->bodyRect());
    painter.restore();
}

void TRVPrintPreview::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateZoom();
}

void TRVPrintPreview::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_PageDown:
            next();
            break;
        case Qt::Key_PageUp:
            previous();
            break;
        case Qt::Key_Home:
            first();
            break;
        case Qt::Key_End:
            last();
            break;
        default:
            // Other keys go to the base class, and the return keeps them from being accepted
            // below.
            QAbstractScrollArea::keyPressEvent(e);
            return;
    }
    e->accept();
}
