// A tree view bound to a dataset through a data source: one node per record, linked by a
// key field and a parent field (0 for the top level) and showing a list field; siblings
// sorted by text. The selected node and the dataset's current record follow each other.
//
// Changes made through the tree are written into the dataset at once: new nodes
// (appended and posted), moved nodes (the parent field), deleted nodes with everything
// below them, copied subtrees (every field, blobs included, new keys, parent links
// remapped). An edited title is written into the list field and left in edit state, so
// the next post of the record (a save, or moving to another record) stores it. Keys come
// from the dataset for an ftAutoInc key field; otherwise the tree takes the highest key
// it shows plus one. Changes made elsewhere appear when the dataset reports them.
//
// Records whose parent is missing (or whose parent links form a cycle) are shown at the
// top level, so that no record is hidden.
//
// Errors: the commands below raise the dataset's errors to their caller. What the tree
// does on its own for a key, click, drop or editor commit goes to the error handler (see
// ViewErrors.h). A failed write cancels the edit it began and returns the dataset to the
// record it was on; the tree then shows the records as they are (what a command wrote
// before it failed stays).
//
// The view's tool tip (setToolTip) is its hint, shown over every node.
//
// expandAll() and collapseAll() (QTreeView's) open and close every node.
//
// Keys: F2 edits the selected title, Delete does nothing, dragging moves a node (onto
// another node: last child; onto empty space: top level), Ctrl at the drop copies it.
#pragma once

#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dataset/DataSource.h"
#include "platform/dbtree/DBTreeModel.h"
#include "platform/dbtree/ViewErrors.h"

namespace dbview {
class TFieldEditorDelegate;
class TViewDataLink;
}  // namespace dbview

namespace dbtree {

class TTreeRecords;

class TDBTreeView : public QTreeView {
    Q_OBJECT
  public:
    explicit TDBTreeView(QWidget* parent = nullptr);
    ~TDBTreeView() override;

    // --- binding (field names compared without regard to case)
    void setDataSource(dataset::TDataSource* source);
    dataset::TDataSource* dataSource() const;
    void setKeyField(const std::string& name);
    void setParentField(const std::string& name);
    void setListField(const std::string& name);
    const std::string& keyField() const { return keyField_; }
    const std::string& parentField() const { return parentField_; }
    const std::string& listField() const { return listField_; }
    // Reads every record again and rebuilds the nodes (expansion and selection kept).
    void rebuild();

    void setErrorHandler(dbview::TViewErrorHandler handler) { errorHandler_ = std::move(handler); }
    void setNodeIcons(const QIcon& closed, const QIcon& open, const QIcon& leaf);

    // --- notifications of what the user does (mouse, keyboard); a handler may raise,
    // the error goes to the error handler. Not raised for moves of the dataset itself.
    // Before the selection moves: the dataset is still on the record being left. Raising
    // (EAbort for silence) keeps the selection where it was.
    std::function<void()> OnBeforeSelectionChange;
    // The selection has moved; the dataset is on the new node's record.
    std::function<void()> OnAfterSelectionChange;
    // A left click anywhere in the tree (a row, its expand arrow, empty space) while the
    // selected node is the current record; not after a press whose selection change
    // failed. selectionMoved: the press of this click moved the selection
    // (OnAfterSelectionChange has run for it already). A double click is two clicks.
    std::function<void(bool selectionMoved)> OnNodeClick;

    // --- the nodes
    int nodeCount() const { return model_->nodes().count(); }
    bool hasNode(int64_t key) const { return model_->nodes().find(key) != nullptr; }
    std::optional<int64_t> selectedKey() const;
    // Key of the node's parent as shown (0 at the top level); nullopt for an unknown key.
    std::optional<int64_t> parentKeyOf(int64_t key) const;
    QString nodeText(int64_t key) const;
    // Keys of the children of `key` (0: the top level), in the order shown.
    std::vector<int64_t> childKeys(int64_t key) const;
    QModelIndex indexOfKey(int64_t key) const { return model_->indexOfKey(key); }
    using QTreeView::edit;
    TDBTreeModel* treeModel() const { return model_; }

    // --- commands; errors of the dataset propagate
    // Appends and posts a record under `parentKey` (0: top level) with an empty title and
    // selects its node; the new key.
    int64_t insertNode(int64_t parentKey);
    // A node beside the selected one (at the top level when none is selected).
    int64_t insertSibling();
    // A node under the selected one; nullopt (nothing done) when none is selected.
    std::optional<int64_t> insertChild();
    // Starts editing the selected node's title in place; false when none is selected.
    bool editCurrentNode();
    // Writes a title still being edited in place into its record and closes the editor
    // (the commands do so themselves; for writes to the dataset made around the tree).
    void finishTitleEdit();
    // Deletes the node's record and those of every node below it.
    bool deleteNode(int64_t key);
    bool deleteCurrentNode();
    // Makes the node the last child of `newParentKey` (0: top level). False, with nothing
    // written, for an unknown node or target, or a target inside the node's own subtree.
    bool moveNode(int64_t key, int64_t newParentKey);
    // Copies the node and everything below it under `targetParentKey`; the copy's key.
    // The dataset and the selection stay on the record they were on.
    std::optional<int64_t> copySubtree(int64_t key, int64_t targetParentKey);
    // What dropping `key` onto `targetKey` (0: empty space) does.
    bool dropNode(int64_t key, int64_t targetKey, bool copy);

  protected:
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The tree's own work on the dataset: its notifications are not news to the tree.
    class Busy {
      public:
        explicit Busy(TDBTreeView& view) : view_(view) { ++view_.busy_; }
        ~Busy() { --view_.busy_; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

      private:
        TDBTreeView& view_;
    };
    // The tree's own moves of the selection: they are not the user's.
    class Syncing {
      public:
        explicit Syncing(TDBTreeView& view) : view_(view), was_(view.syncing_) { view_.syncing_ = true; }
        ~Syncing() { view_.syncing_ = was_; }
        Syncing(const Syncing&) = delete;
        Syncing& operator=(const Syncing&) = delete;

      private:
        TDBTreeView& view_;
        bool was_;
    };

    dataset::TDataSet& dataSet() const;  // raises when not bound to an open dataset
    TTreeRecords records() const;
    bool ignoringEvents() const;
    QString titleOf(const TTreeRecords& records) const;

    void onActiveChanged();
    void onDataSetChanged();
    void onRecordChanged(dataset::TField* field);
    void onUpdateData();

    void selectCurrentRecord();
    void selectKey(int64_t key);
    // Shows the current record's key, parent and title after the tree posted it.
    void syncCurrentRecord();
    // Posts (or cancels, when unchanged) a pending edit of the current record.
    void settle();
    // Runs a write of the tree's own. After a failure the dataset goes back to the record
    // it was on, the nodes are read again and the error is raised again.
    void runWrite(const std::function<void()>& write);
    void followSelection(const QModelIndex& current);
    void unhighlightRefused();
    void prepareTitleEdit(TTreeNode* node);
    bool commitTitle(TTreeNode* node, const QString& text);
    int64_t dropTarget(const QPoint& pos) const;  // 0: empty space

    TDBTreeModel* model_;
    dbview::TFieldEditorDelegate* delegate_;
    std::unique_ptr<dbview::TViewDataLink> link_;
    std::string keyField_, parentField_, listField_;
    dbview::TViewErrorHandler errorHandler_;
    int busy_ = 0;                   // the tree itself is working on the dataset
    bool syncing_ = false;           // the tree itself is moving the selection
    bool titleEditStarted_ = false;  // the open title editor put the record into edit state
    enum class PressSelection { Kept, Moved, Refused };
    PressSelection pressSelection_ = PressSelection::Kept;  // what the last press or key did
    bool editEnded_ = false;  // a post or cancel of one record, its change event to come
};

}  // namespace dbtree
