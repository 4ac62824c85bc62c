// The outline list: the named checkpoints of the shown document, inserting a heading
// at the caret, and jumping to a heading.
#pragma once

#include <functional>

#include "notebook/NotebookWidgets.h"

class TOutline {
  public:
    explicit TOutline(const TNotebookWidgets& w) : w_(w) {}

    void RebuildOutline();
    // Asks for a heading (proposing the selected text), sets it at the caret, then
    // `save` stores the document.
    void InsertHeading(const std::function<void()>& save);
    // Scrolls the editor to the heading of the selected line.
    void JumpToSelected();

  private:
    TNotebookWidgets w_;
};
