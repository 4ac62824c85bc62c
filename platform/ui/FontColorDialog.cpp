/*
 * Builds a dialog around Qt's font chooser and adds a colour button and its own OK and Cancel. The
 * chooser holds the font being edited, while this class holds the colour and character set;
 * choice() puts the three together.
 */
#include "platform/ui/FontColorDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

FontColorDialog::FontColorDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent), color_(initial.color), charset_(initial.charset) {
    fonts_ = new QFontDialog(initial.font, this);
    // Embedded as a plain widget; this dialog supplies the buttons.
    fonts_->setWindowFlags(Qt::Widget);
    // A native font dialog would be a window of its own and could not sit in this layout.
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    setWindowTitle(fonts_->windowTitle());

    colorButton_ = new QPushButton(tr("&Color..."), this);
    connect(colorButton_, &QPushButton::clicked, this, [this] { pickColor(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(tr("Colour:"), this));
    colorRow->addWidget(colorButton_);
    colorRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    // Paints the first swatch, so it must come after colorButton_ is created.
    setColor(color_);
}

FontChoice FontColorDialog::choice() const {
    FontChoice c;
    c.font = fonts_->currentFont();
    const int size = c.font.pointSize() > 0 ? c.font.pointSize() : qRound(c.font.pointSizeF());
    // A size of 96 comes back as 72, and zero or less as 1, since setPointSize() needs a value
    // above zero.
    c.font.setPointSize(std::clamp(size, kMinSize, kMaxSize));
    c.color = color_;
    c.charset = charset_;
    return c;
}

void FontColorDialog::setColor(const QColor& color) {
    color_ = color;
    QPixmap swatch(24, 14);
    swatch.fill(color_);
    colorButton_->setIcon(QIcon(swatch));
}

void FontColorDialog::pickColor() {
    const QColor c = QColorDialog::getColor(color_, this);
    // Cancel returns an invalid colour, which leaves the current colour and swatch alone.
    if (c.isValid())
        setColor(c);
}

}  // namespace ui
