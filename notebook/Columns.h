// The columns: the items of the column group built from the field list, switching
// between a node's columns, and the "*" markers of columns whose document has text.
#pragma once

#include "notebook/NotebookWidgets.h"

class TDocuments;

class TColumns {
  public:
    TColumns(const TNotebookWidgets& w, TDocuments& documents) : w_(w), documents_(documents) {}

    // Rebuilds the items from g_fieldlist, in ascending orderid, shown columns only.
    void FillColumns();
    // The user picked another column.
    void ColumnSelected();
    // Recomputes every marker for the current node.
    void MarkColumns();

  private:
    TNotebookWidgets w_;
    TDocuments& documents_;
};
