/*
 * Runs one colour question and keeps the answer as the next run's starting colour.
 */
#include "platform/ui/ColorDialog.h"

#include "platform/ui/Prompts.h"

namespace ui {

bool ColorDialog::execute() {
    const std::optional<QColor> chosen = Prompts::instance().chooseColor(color_);
    if (!chosen)
        return false;
    color_ = *chosen;
    return true;
}

}  // namespace ui
