// The note tree: binding the tree view to the node table, the node commands, and what
// happens when a node is selected.
#pragma once

#include <cstdint>
#include <optional>

#include "notebook/NotebookWidgets.h"

class TColumns;
class TDocuments;

class TNoteTree {
  public:
    static constexpr const char* kHint = "提示：节点可以任意拖动。";

    TNoteTree(const TNotebookWidgets& w, TDocuments& documents, TColumns& columns);

    // The node-selected actions for the table's current record.
    void NodeSelected();

    void ExpandAll();
    void CollapseAll();
    void MoveToTop();
    void MoveUp();
    void InsertSibling();
    void InsertChild();
    void DeleteNode();
    void EditNode();

  private:
    // Key of the selected node (the table's current record); none without one.
    std::optional<int64_t> currentKey() const;
    // After the current node went away: show whatever node is current now.
    void afterDelete();

    TNotebookWidgets w_;
    TDocuments& documents_;
    TColumns& columns_;
};
