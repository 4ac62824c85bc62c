#pragma once

#include <QSizeF>
#include <QTextCursor>

class TCustomRichView;

// Qt lays out a changed range whole before the change returns, but a loaded document
// lazily: what is in view at once, the rest in growing steps afterwards. A change over
// much of a long document, made while one of these is alive, is laid out the second way,
// so the command returns at once; the document down to the bottom of the view is laid
// out first, and the view keeps the line at its top.
class RVLazyRelayout {
  public:
    static constexpr int kLargeChange = 100000;  // characters

    // `changed`: how many characters the change spans; smaller changes are left to Qt.
    RVLazyRelayout(TCustomRichView& view, int changed);
    ~RVLazyRelayout();
    RVLazyRelayout(const RVLazyRelayout&) = delete;
    RVLazyRelayout& operator=(const RVLazyRelayout&) = delete;

  private:
    TCustomRichView* view_;
    QSizeF size_;
    QTextCursor top_;  // at the top and the bottom of the view, carried along by the change
    QTextCursor bottom_;
    qreal into_ = 0;  // how far the view's top is below the top of its line
};
