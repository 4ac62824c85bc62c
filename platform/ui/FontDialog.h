// The shared font dialog: its font is the working font of the formatting commands and is
// kept between uses.
#pragma once

#include "platform/ui/Prompts.h"

namespace ui {

class FontDialog {
  public:
    // Starts with "MS Sans Serif" 8 pt, black, the default character set.
    FontDialog();

    FontChoice& font() { return font_; }
    const FontChoice& font() const { return font_; }
    void setFont(const FontChoice& font) { font_ = font; }

    // Shows the dialog through Prompts::instance() starting from the working font; OK makes
    // the choice the working font and returns true, Cancel leaves it.
    bool execute();

  private:
    FontChoice font_;
};

}  // namespace ui
