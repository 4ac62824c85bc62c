// The editing feature: the commands of the note editor (formatting, lists, clipboard,
// undo, insertions, tables, find and replace, printing, SQL colouring and hint words),
// one object per group. The main
// window owns it and wires its commands to the menus and the toolbar.
#pragma once

#include "editing/EditCommands.h"
#include "editing/EditingWidgets.h"
#include "editing/FindReplace.h"
#include "editing/FormatCommands.h"
#include "editing/HintWords.h"
#include "editing/HyperlinkCommands.h"
#include "editing/ListCommands.h"
#include "editing/PictureCommands.h"
#include "editing/Printing.h"
#include "editing/SqlColouring.h"
#include "editing/StyleConversion.h"
#include "editing/TableCommands.h"

class TEditing {
  public:
    // The note editor's undo limit, in steps.
    static constexpr int kUndoLimit = 200;

    explicit TEditing(const TEditingWidgets& widgets);
    ~TEditing();
    TEditing(const TEditing&) = delete;
    TEditing& operator=(const TEditing&) = delete;

    const TEditingWidgets& widgets() const { return w_; }

  private:
    TEditingWidgets w_;  // first: the command groups below are built from it

  public:
    TStyleConversion conversion;
    TFormatCommands format;
    TListCommands lists;
    TEditCommands edit;
    TPictureCommands pictures;
    THyperlinkCommands links;
    TTableCommands tables;
    TFindReplace find;
    TPrinting printing;
    TSqlColouring sqlColouring;
    THintWords hintWords;
};
