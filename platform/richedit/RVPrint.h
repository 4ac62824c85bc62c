// The print component: its own copy of an editor's document, laid out on pages with
// margins in millimetres, drawn to a preview or a printer.
#pragma once

#include <QColor>
#include <QObject>
#include <QPageSize>
#include <memory>

#include "platform/richedit/RVStyle.h"

class QPainter;
class QPrinter;
class TCustomRichView;
class TRVDocument;

class TRVPrint : public QObject {
    Q_OBJECT
  public:
    explicit TRVPrint(QObject* parent = nullptr);
    ~TRVPrint() override;

    double leftMarginMM = 20;
    double rightMarginMM = 20;
    double topMarginMM = 20;
    double bottomMarginMM = 20;
    // The layout is in device-independent pixels and printing scales it, so preview and
    // printed pages break lines alike.

    void setPageSize(const QPageSize& size) { pageSize_ = size; }
    QPageSize pageSize() const { return pageSize_; }

    // Copies the source's items, styles, inner margin, colour and background.
    void assignSource(const TCustomRichView& source);
    // Lays the copy out on pages; returns the page count (0 without a document).
    int formatPages();
    int pageCount() const { return pageCount_; }

    // Page and body in layout pixels (96 per inch).
    QSizeF pagePixels() const;
    QRectF bodyRect() const;
    // Draws page no (1-based) with the painter scaled so that one layout pixel is one unit.
    void drawPage(QPainter& painter, int no) const;
    // Sends every page to a printer.
    bool print(QPrinter& printer) const;

    TRVDocument* document() const { return doc_.get(); }
    QColor background() const { return background_; }

  signals:
    void formatted();

  private:
    QPageSize pageSize_{QPageSize::A4};
    std::unique_ptr<TRVDocument> doc_;
    TRVStyle style_;
    QColor background_ = Qt::white;
    int pageCount_ = 0;
    bool hasSource_ = false;
};
