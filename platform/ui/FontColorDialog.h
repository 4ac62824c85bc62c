// The font dialog of the formatting commands: Qt's font chooser with its effects
// (underline, strike-out) plus the text colour, which QFontDialog lacks.
#pragma once

#include "platform/ui/Prompts.h"

#include <QDialog>

class QFontDialog;
class QPushButton;

namespace ui {

class FontColorDialog : public QDialog {
  public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 72;

    explicit FontColorDialog(const FontChoice& initial, QWidget* parent = nullptr);

    // The chosen font with its size kept within kMinSize..kMaxSize.
    FontChoice choice() const;
    void setColor(const QColor& color);
    QFontDialog* fontChooser() const { return fonts_; }
    QPushButton* colorButton() const { return colorButton_; }

  private:
    void pickColor();

    QFontDialog* fonts_;
    QPushButton* colorButton_;
    QColor color_;
    int charset_;
};

}  // namespace ui
