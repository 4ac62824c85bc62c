/*
 * Runs one font question and keeps the whole answer, font, colour and character set, for the next
 * run.
 */
#include "platform/ui/FontDialog.h"

namespace ui {

FontDialog::FontDialog() {
    font_.font = QFont(QStringLiteral("MS Sans Serif"), 8);
    font_.color = Qt::black;
    font_.charset = 1;
}

bool FontDialog::execute() {
    const std::optional<FontChoice> chosen = Prompts::instance().chooseFont(font_);
    if (!chosen)
        return false;
    font_ = *chosen;
    return true;
}

}  // namespace ui
