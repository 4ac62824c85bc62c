// The shared colour dialog: its colour is the working colour of the colour commands and is
// kept between uses.
#pragma once

#include <QColor>

namespace ui {

class ColorDialog {
  public:
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

    // Shows the dialog through Prompts::instance(); OK makes the choice the working colour
    // and returns true, Cancel leaves it.
    bool execute();

  private:
    QColor color_ = Qt::black;
};

}  // namespace ui
