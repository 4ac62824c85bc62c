// The editor's document: which node and column it belongs to, whether it has unsaved
// changes, showing a column's document and storing it back to its owner.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "notebook/NotebookWidgets.h"
#include "notebook/StoredGuard.h"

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
    // Before a save overwrites a document that another program changed meanwhile.
    static constexpr const char* kChangedElsewhere = "该文档已被其他程序修改，是否覆盖？";
    // Why a save stored nothing, after the history memo's failed-save line.
    static constexpr const char* kDeletedElsewhere = "该记录已被其他程序删除。";
    static constexpr const char* kNotOverwritten = "该文档已被其他程序修改，未覆盖。";
    // A document that could not be read: its line in the history memo and the status.
    static constexpr const char* kLoadFailed = "载入失败:";
    static constexpr const char* kLoadFailedStatus = "状态:载入失败，见历史信息。";
    static constexpr const char* kSaveFailedStatus = "状态:保存失败，见历史信息。";

    TDocuments(const TNotebookWidgets& w, TOutline& outline);

    bool modifiedFlag() const { return modified_; }
    const std::optional<Owner>& documentOwner() const { return owner_; }
    void clearOwner() { owner_.reset(); }
    // Forgets the document's changes (its node was deleted).
    void discardChanges() { modified_ = false; }

    // Shows the current node's document of the selected column. A document that cannot
    // be read is not shown: the memo says which and why, and the editor stays read-only
    // (with no owner, nothing is ever stored over what is left of it).
    void ShowColumnDocument();
    // No current node: an empty, read-only editor and no node id in the status bar.
    void ShowNoDocument();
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
    QString currentNodeName() const;
    void setStatus(const QString& text) const;
    // Whether the owner's stored document may be overwritten; `reason` says why not.
    bool mayOverwrite(QString& reason);
    // Stores the document to its owner; true when stored.
    bool storeToOwner();

    TNotebookWidgets w_;
    TOutline& outline_;
    bool modified_ = false;
    std::optional<Owner> owner_;
    TStoredGuard stored_;
};
