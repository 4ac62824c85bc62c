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
    // Where the changes of a document left without storing them were kept.
    static constexpr const char* kKeptCopy = "您的修改已另存为:";
    static constexpr const char* kKeptCopyHint = "（可用\"导入单个文档\"找回）";
    static constexpr const char* kKeptCopyFailed = "修改无法另存:";
    // When the changes can be neither stored nor kept: leaving drops them only on Yes.
    static constexpr const char* kDropChanges = "修改无法保存，也无法另存，是否放弃这些修改？";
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
    // Before the document is left (another node, column or notebook, a bulk export, the
    // window closing): stores its changes. Changes that cannot be stored, or that the user
    // chooses not to store over what another program stored meanwhile, are kept in a file
    // beside the notebook. False when the document must stay on show: the user chose to
    // stay, or to keep changes that could be kept nowhere.
    bool SaveIfModified();
    // Closing: stores the document, modified or not; false when the window must stay open.
    // An unchanged document is not stored over what another program stored meanwhile.
    bool SaveBeforeClose();
    // The editor's change event.
    void EditorChanged();

    // Refreshes the node's attachment list for a column (set by the attachments).
    std::function<void(const QString& column)> OnRefreshAttachments;
    // Moves the keyboard focus to the tree and then to the editor.
    void FocusTreeThenEditor();

  private:
    // Why a document is stored: the save command, leaving it, closing with it unchanged.
    enum class Purpose { Command, Leave, CloseUnchanged };
    enum class Overwrite { Yes, No, Stay, Skip };

    QString selectedItemText() const;
    QString currentNodeName() const;
    void setStatus(const QString& text) const;
    // Whether the owner's stored document may be overwritten; `reason` says why not.
    Overwrite mayOverwrite(Purpose purpose, QString& reason);
    // Stores the document; false when it must stay on show.
    bool save(Purpose purpose);
    // Stores the document to its owner; true when stored.
    bool storeToOwner();
    // Keeps the changes beside the notebook after a failed store; the memo line grows by
    // where (or why not). True when kept.
    bool keepCopy(QString& line);
    // The column group shows the document's column again.
    void selectOwnerColumn();

    TNotebookWidgets w_;
    TOutline& outline_;
    bool modified_ = false;
    std::optional<Owner> owner_;
    TStoredGuard stored_;
};
