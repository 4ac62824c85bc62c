/*
 * Presents the nodes of a TTreeNodes to Qt views. Each index carries a pointer to its node, and
 * rows and parents are read back from the nodes themselves. Adding and moving first ask the node
 * store for the sorted row, then wrap the change in Qt's begin and end calls, which must name the
 * same rows the store then changes. An edited text goes out through OnCommitText, while a drag
 * carries a key that draggedKey reads back.
 */
#include "platform/dbtree/DBTreeModel.h"

#include <QMimeData>

namespace dbtree {

TDBTreeModel::TDBTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void TDBTreeModel::setIcons(const QIcon& closed, const QIcon& open, const QIcon& leaf) {
    closedIcon_ = closed;
    openIcon_ = open;
    leafIcon_ = leaf;
    // The layout signals make attached views draw again with the new icons. No node changes its
    // row, so no persistent index has to be updated between them.
    if (nodes_.count() > 0) {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }
}

void TDBTreeModel::rebuild(const std::vector<TTreeNodes::Record>& records) {
    beginResetModel();
    nodes_.build(records);
    endResetModel();
}

void TDBTreeModel::clear() {
    beginResetModel();
    nodes_.clear();
    endResetModel();
}

TTreeNode* TDBTreeModel::add(int64_t key, int64_t parentKey, const QString& text) {
    if (TTreeNode* known = nodes_.find(key))
        return known;  // one node per key
    // Parent and row are settled before beginInsertRows, which has to announce the exact place the
    // node takes.
    TTreeNode* parent = nodes_.parentFor(parentKey);
    const int row = nodes_.sortedRow(parent, text, key);
    beginInsertRows(indexOf(parent), row, row);
    TTreeNode* node = nodes_.insert(parent, row, key, parentKey, text);
    endInsertRows();
    return node;
}

// `to` is the row the node will have after the move. When parent and row both stay the same,
// nothing is signalled: Qt rejects a move of a row onto itself.
void TDBTreeModel::place(TTreeNode* node, TTreeNode* newParent) {
    const int from = node->row;
    const int to = nodes_.sortedRow(newParent, node->text, node->key, node);
    if (newParent == node->parent && to == from)
        return;
    // For a move among siblings Qt counts the destination before the node is taken out.
    const int destination = newParent == node->parent && to > from ? to + 1 : to;
    // Among siblings, a move from row 1 to final row 3 passes 4, while one from row 3 to row 1
    // passes 1. Under another parent the row is passed unchanged.
    beginMoveRows(indexOf(node->parent), from, from, indexOf(newParent), destination);
    nodes_.move(node, newParent, to);
    endMoveRows();
}

void TDBTreeModel::reparent(TTreeNode* node, int64_t parentKey) {
    // The record's own link is stored even when a cycle puts the node at the top level: parentKey
    // says what the record holds, parent where the node is shown.
    node->parentKey = parentKey;
    TTreeNode* parent = nodes_.parentFor(parentKey);
    if (TTreeNodes::isWithin(parent, node))
        parent = nodes_.root();  // a cycle: shown at the top level, like at build time
    place(node, parent);
}

void TDBTreeModel::rename(TTreeNode* node, const QString& text) {
    if (node->text == text)
        return;
    // The index is made and reported while the node is still at its old row; place may then move
    // it, since siblings are sorted by text.
    nodes_.rename(node, text);
    const QModelIndex index = indexOf(node);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    place(node, node->parent);
}

void TDBTreeModel::remove(TTreeNode* node) {
    // Parent and row are read while the node is still linked in. The node must not be the root,
    // which has no parent.
    beginRemoveRows(indexOf(node->parent), node->row, node->row);
    nodes_.remove(node);
    endRemoveRows();
}

TTreeNode* TDBTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TDBTreeModel::indexOf(const TTreeNode* node) const {
    // Null and the root both give the invalid index, Qt's name for the top level. An unknown key
    // passed to indexOfKey therefore gives an invalid index too.
    if (!node || !node->parent)
        return QModelIndex();
    return createIndex(node->row, 0, const_cast<TTreeNode*>(node));
}

QModelIndex TDBTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TTreeNode* owner = parent.isValid() ? nodeOf(parent) : nodes_.root();
    if (column != 0 || row < 0 || row >= static_cast<int>(owner->children.size()))
        return QModelIndex();
    return createIndex(row, 0, owner->children[static_cast<size_t>(row)]);
}

QModelIndex TDBTreeModel::parent(const QModelIndex& child) const {
    const TTreeNode* node = nodeOf(child);
    return node ? indexOf(node->parent) : QModelIndex();
}

int TDBTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    const TTreeNode* owner = parent.isValid() ? nodeOf(parent) : nodes_.root();
    return static_cast<int>(owner->children.size());
}

int TDBTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool TDBTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant TDBTreeModel::data(const QModelIndex& index, int role) const {
    const TTreeNode* node = nodeOf(index);
    if (!node)
        return QVariant();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return node->text;
        // A node without children takes the leaf icon whatever its expansion. Without an
        // IsExpanded callback, a node with children shows the closed icon. A null icon becomes an
        // empty QVariant.
        case Qt::DecorationRole: {
            if (node->children.empty())
                return leafIcon_.isNull() ? QVariant() : QVariant(leafIcon_);
            const QIcon& icon = IsExpanded && IsExpanded(index) ? openIcon_ : closedIcon_;
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        default:
            return QVariant();
    }
}

// The node's text is left alone here; the callback decides whether the edit is taken.
bool TDBTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TTreeNode* node = nodeOf(index);
    if (!node || role != Qt::EditRole || !OnCommitText)
        return false;
    return OnCommitText(node, value.toString());
}

Qt::ItemFlags TDBTreeModel::flags(const QModelIndex& index) const {
    // The invalid index stands for empty space, which must accept drops so that a node can be
    // dropped at the top level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

QStringList TDBTreeModel::mimeTypes() const {
    return {QString::fromLatin1(kNodeMimeType)};
}

QMimeData* TDBTreeModel::mimeData(const QModelIndexList& indexes) const {
    const TTreeNode* node = indexes.isEmpty() ? nullptr : nodeOf(indexes.first());
    if (!node)
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kNodeMimeType),
                  QByteArray::number(reinterpret_cast<quintptr>(this)) + ' ' + QByteArray::number(node->key));
    return data;
}

std::optional<int64_t> TDBTreeModel::draggedKey(const QMimeData* data) const {
    if (!data)
        return std::nullopt;
    // Data of another kind comes back empty and does not split into two parts. The key is looked
    // up again because its node may have been removed since the drag began.
    const QList<QByteArray> parts = data->data(QString::fromLatin1(kNodeMimeType)).split(' ');
    if (parts.size() != 2 || parts[0] != QByteArray::number(reinterpret_cast<quintptr>(this)))
        return std::nullopt;
    bool ok = false;
    const int64_t key = parts[1].toLongLong(&ok);
    if (!ok || !nodes_.find(key))
        return std::nullopt;
    return key;
}

Qt::DropActions TDBTreeModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions TDBTreeModel::supportedDragActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

}  // namespace dbtree
