// The notebook's handlers of the main window: tree, columns, documents and outline,
// built over the window's controls and wired to each other.
#pragma once

#include "notebook/Columns.h"
#include "notebook/Documents.h"
#include "notebook/NoteTree.h"
#include "notebook/NotebookWidgets.h"
#include "notebook/Outline.h"

class TNotebook {
  public:
    explicit TNotebook(const TNotebookWidgets& w);

    TOutline outline;
    TDocuments documents;
    TColumns columns;
    TNoteTree tree;

    // Outline heading at the caret, stored at once.
    void InsertHeading();

  private:
    TNotebookWidgets w_;
};
