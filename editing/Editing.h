// The editing feature: the commands of the note editor (formatting, lists, clipboard,
// undo, insertions, tables, find and replace, printing), one object per group. The main
// window owns it and wires its commands to the menus and the toolbar.
#pragma once

#include "editing/EditingWidgets.h"
#include "editing/FindReplace.h"
#include "editing/PictureCommands.h"
#include "editing/Printing.h"
#include "editing/TableCommands.h"

class TEditing {
  public:
    explicit TEditing(const TEditingWidgets& widgets);
    ~TEditing();
    TEditing(const TEditing&) = delete;
    TEditing& operator=(const TEditing&) = delete;

    const TEditingWidgets& widgets() const { return w_; }

  private:
    TEditingWidgets w_;

  public:
    TPictureCommands pictures;
    TTableCommands tables;
    TFindReplace find;
    TPrinting printing;
};
