// A read-only view: tiled background picture, margins, no scroll bar and no selection,
// with animated pictures whose frame the program sets.
#pragma once

#include <QImage>
#include <QPixmap>
#include <vector>

#include "platform/richedit/CustomRichView.h"

class TRichView : public TCustomRichView {
    Q_OBJECT
  public:
    explicit TRichView(QWidget* parent = nullptr);

    void setBackgroundPicture(const QPixmap& tile);
    void setMargins(int left, int top, int right = 0, int bottom = 0);

    // Appends content whose style numbers refer to this view's sheet. Its first paragraph
    // starts a new one, or, with `sameLine`, continues the last paragraph (text after an
    // animated picture, in a style of its own).
    void appendModel(const RVDocModel& model, bool sameLine = false);
    // Gives text style `style` a new colour and shows it; raises no change event.
    void setTextStyleColor(int style, const QColor& color);
    // Appends an animated picture to the last paragraph, showing frame 0; returns its number.
    int appendAnimation(const std::vector<QImage>& frames);
    int animationFrameCount(int animation) const;
    void setAnimationFrame(int animation, int frame);

    // Scrolls by a number of scroll units; stops at the end.
    void scrollByUnits(int units);
    bool atEnd() const;

  protected:
    Qt::CursorShape idleCursor() const override { return Qt::ArrowCursor; }

  private:
    struct Animation {
        QString imageName;
        std::vector<QImage> frames;
    };
    std::vector<Animation> animations_;
    bool appended_ = false;  // something was appended: the next paragraph starts a new one
};
