// The print preview control: one page of a print component at a time, with zoom
// modes and percent, page margins drawn dotted.
#pragma once

#include <QAbstractScrollArea>

class TRVPrint;

class TRVPrintPreview : public QAbstractScrollArea {
    Q_OBJECT
  public:
    enum class ZoomMode { Percent, PageWidth, FullPage };

    explicit TRVPrintPreview(QWidget* parent = nullptr);

    void setPrint(TRVPrint* print);
    TRVPrint* print() const { return print_; }

    void first();
    void previous();
    void next();
    void last();
    int currentPage() const { return page_; }
    int pageCount() const;

    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return mode_; }
    void setZoomPercent(int percent);
    int zoomPercent() const { return zoom_; }

  signals:
    // After every change of the zoom percent, by the program, a zoom mode or a resize.
    void zoomChanged();
    void pageChanged();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void showPage(int no);
    void updateZoom();
    void updateScrollBars();
    QRectF pageRect() const;

    TRVPrint* print_ = nullptr;
    int page_ = 0;
    int zoom_ = 100;
    ZoomMode mode_ = ZoomMode::Percent;
};
