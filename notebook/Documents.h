// The editor's document: which node and column it belongs to, whether it has unsaved
// changes, showing a column's document and storing it back to its owner.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "notebook/NotebookWidgets.h"

class TOutline;

class TDocuments {
  public:
    // The node and column the editor's document was loaded from.
    struct Owner {
        int prId = 0;
        QString column;
        bool operator==(const Owner&) const = default;
    };

    static constexpr const char* kNoColumns = "没有找到字段，无法编辑数据！";

    TDocuments(const TNotebookWidgets& w, TOutline& outline);

    bool modifiedFlag() const { return modified_; }
    const std::optional<Owner>& documentOwner() const { return owner_; }
    void clearOwner() { owner_.reset(); }
    // Forgets the document's changes (its node was deleted).
    void discardChanges() { modified_ = false; }

    // Shows the current node's document of the selected column.
    void ShowColumnDocument();
    // Stores the document to its owner and updates the owner column's marker.
    void SaveCurrentDocument();
    void SaveIfModified();
    // The editor's change event.
    void EditorChanged();

    // Refreshes the node's attachment list for a column (set by the attachments).
    std::function<void(const QString& column)> OnRefreshAttachments;
    // Moves the keyboard focus to the tree and then to the editor.
    void FocusTreeThenEditor();

  private:
    QString selectedItemText() const;
    void setStatus(const QString& text) const;

    TNotebookWidgets w_;
    TOutline& outline_;
    bool modified_ = false;
    std::optional<Owner> owner_;
};
