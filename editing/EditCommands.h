// Undo, redo, copy and select all: each acts on the control the user works in.
#pragma once

#include "editing/EditingWidgets.h"

class QPlainTextEdit;

class TEditCommands {
  public:
    explicit TEditCommands(const TEditingWidgets& widgets) : w_(widgets) {}

    // In the note editor or the SQL editor, whichever is the active control; else nothing.
    void tbUnDoClick();
    void tbReDoClick();
    // The selection of the SQL editor or a memo when one of them is the active control,
    // otherwise the note editor's, in all the formats it offers.
    void ToolButton10Click();
    void menuSelectAllClick();

  private:
    void inActiveEditor(void (TRichViewEdit::*note)(), void (QPlainTextEdit::*sqlStep)());

    TEditingWidgets w_;
};
