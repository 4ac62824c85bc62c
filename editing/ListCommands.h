// Bullets and numbering of the note editor, and the state of the two list buttons, which
// follows the list of the caret's paragraph.
#pragma once

#include "editing/EditingWidgets.h"

class TListCommands {
  public:
    // Follows the caret with the list buttons.
    explicit TListCommands(const TEditingWidgets& widgets);

    // The toolbar buttons, after the click has set their down state.
    void btnBulletsClick();
    void btnNumberingClick();
    // The menu items: invert the button's down state, then do what the button does.
    void N64Click();
    void N65Click();

    void RichViewEdit1CaretMove();

  private:
    // The list style of the numbered paragraph next to or inside the selection that the
    // selection joins; -1 when there is none.
    int neighbourNumbering() const;

    TEditingWidgets w_;
};
