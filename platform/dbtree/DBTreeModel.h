// The item model of the data-bound tree: the nodes of TTreeNodes as Qt items, with the
// row signals every structure change needs. Text edits and drops are handed to the view,
// which writes them into the dataset first.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>
#include <optional>

#include "platform/dbtree/TreeNodes.h"

namespace dbtree {

class TDBTreeModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    // MIME type of a dragged node: the model's address and the node's key.
    static constexpr const char* kNodeMimeType = "application/x-scrivora-tree-node";

    explicit TDBTreeModel(QObject* parent = nullptr);

    TTreeNodes& nodes() { return nodes_; }
    const TTreeNodes& nodes() const { return nodes_; }

    // Commits an edited title; returns whether the text was taken. Set by the view.
    std::function<bool(TTreeNode* node, const QString& text)> OnCommitText;
    // Icons for a node with children (collapsed, expanded) and for a leaf.
    void setIcons(const QIcon& closed, const QIcon& open, const QIcon& leaf);
    std::function<bool(const QModelIndex&)> IsExpanded;  // set by the view
    // The node was expanded or collapsed: its icon changes.
    void expansionChanged(const QModelIndex& index) { emit dataChanged(index, index, {Qt::DecorationRole}); }

    void rebuild(const std::vector<TTreeNodes::Record>& records);
    void clear();
    // A new node (the existing one when the key is taken).
    TTreeNode* add(int64_t key, int64_t parentKey, const QString& text);
    void reparent(TTreeNode* node, int64_t parentKey);
    void rename(TTreeNode* node, const QString& text);
    void remove(TTreeNode* node);

    TTreeNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const TTreeNode* node) const;
    QModelIndex indexOfKey(int64_t key) const { return indexOf(nodes_.find(key)); }
    // The key a drag carried when it came from this model.
    std::optional<int64_t> draggedKey(const QMimeData* data) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

  private:
    // Moves `node` to its sorted place under `newParent`, telling the views.
    void place(TTreeNode* node, TTreeNode* newParent);

    TTreeNodes nodes_;
    QIcon closedIcon_, openIcon_, leafIcon_;
};

}  // namespace dbtree
