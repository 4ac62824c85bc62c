// The tree's commands: new, edited, deleted, moved and copied nodes.
#include <unordered_map>

#include "platform/dbtree/DBTreeView.h"
#include "platform/dbtree/FieldEditorDelegate.h"
#include "platform/dbtree/TreeRecords.h"
#include "platform/dbtree/ViewDataLink.h"
#include "platform/ui/Text936.h"

namespace dbtree {

using dataset::TDataSet;

// --- commands

int64_t TDBTreeView::insertNode(int64_t parentKey) {
    // Settling comes first, so the highest key and the parent are looked at after any pending work
    // is done.
    settle();
    // New keys count up from the highest key in the tree: with 4 and 9 present, the first one
    // generated is 10. The number is used only when append asks for it.
    int64_t next = model_->nodes().maxKey();
    int64_t key = 0;
    runWrite([&] { key = records().append(parentKey, [&] { return ++next; }); });
    // The write may already have brought the node into the model, so it is added only if its key
    // is absent. Its title is read from the record the append left current.
    if (!model_->nodes().find(key)) {
        TTreeRecords recs = records();
        Syncing syncing(*this);
        model_->add(key, parentKey, titleOf(recs));
    }
    selectKey(key);
    return key;
}

int64_t TDBTreeView::insertSibling() {
    std::optional<int64_t> selected = selectedKey();
    // With nothing selected, or no parent found, the key falls back to 0 and the new node goes to
    // the top level.
    return insertNode(selected ? parentKeyOf(*selected).value_or(0) : 0);
}

std::optional<int64_t> TDBTreeView::insertChild() {
    std::optional<int64_t> selected = selectedKey();
    if (!selected)
        return std::nullopt;
    return insertNode(*selected);
}

bool TDBTreeView::editCurrentNode() {
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return false;
    // The key is kept because preparing the edit can settle and change the tree, after which the
    // index and node pointer may be stale. The index is looked up afresh below.
    const int64_t key = model_->nodeOf(index)->key;
    prepareTitleEdit(model_->nodeOf(index));
    // Calling the base class directly skips the override of edit, so the record is not prepared
    // twice and a dataset error reaches the caller instead of the error handler.
    return QTreeView::edit(model_->indexOfKey(key), AllEditTriggers, nullptr);
}

void TDBTreeView::finishTitleEdit() {
    if (QWidget* editor = delegate_->openEditor()) {
        // The text is committed before the editor closes. NoHint keeps closeEditor out of its
        // cancel branch.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool TDBTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Qt calls this for many events that open nothing. The record is put into edit only if the
    // trigger would really start an editor and none is open yet.
    const bool opens = index.isValid() && state() != EditingState &&
                       (trigger == AllEditTriggers || (editTriggers() & trigger));
    // If the record cannot be put into edit, the error goes to the handler and no editor appears.
    if (opens && !dbview::RunGuarded(errorHandler_, [&] { prepareTitleEdit(model_->nodeOf(index)); }))
        return false;
    return QTreeView::edit(index, trigger, event);
}

void TDBTreeView::prepareTitleEdit(TTreeNode* node) {
    // Only the key is used from here on, since settling may replace the node.
    const int64_t key = node->key;
    TDataSet& data = dataSet();
    // A record still being inserted is settled and located again even when its key already
    // matches.
    if (records().currentKey() != key || data.State() == dataset::dsInsert) {
        settle();
        Busy busy(*this);
        records().locateOrRaise(key);
    }
    selectKey(key);
    if (data.State() != dataset::dsEdit) {
        Busy busy(*this);
        data.Edit();
        // Set only after Edit has succeeded, and only when the edit began here. An edit the
        // program had already opened is therefore not cancelled by Escape.
        titleEditStarted_ = true;
    }
}

void TDBTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTreeView::closeEditor(editor, hint);
    const bool started = titleEditStarted_;
    titleEditStarted_ = false;
    // Escape leaves nothing behind: the edit state the editor began is given up again.
    if (started && hint == QAbstractItemDelegate::RevertModelCache && link_->Active()) {
        TDataSet& data = dataSet();
        // An edit that already holds changes stays open; only an untouched one is cancelled.
        if (data.State() == dataset::dsEdit && !data.Modified()) {
            dbview::RunGuarded(errorHandler_, [&] {
                Busy busy(*this);
                data.Cancel();
            });
        }
    }
}

bool TDBTreeView::commitTitle(TTreeNode* node, const QString& text) {
    const int64_t key = node->key;
    return dbview::RunGuarded(errorHandler_, [&] {
        TTreeRecords recs = records();
        // A limit of zero or less means no limit. With 100 bytes, 50 two-byte characters fit.
        const int limit = recs.titleBytes();
        const std::string bytes = limit > 0 ? ui::Text936::encode(text, static_cast<std::size_t>(limit))
                                            : ui::Text936::encode(text);
        const bool onRecord = recs.currentKey() == key && dataSet().State() == dataset::dsEdit;
        // Unchanged text on the record in edit is not written again. The return leaves only the
        // lambda, not commitTitle.
        if (onRecord && recs.listField().AsString() == bytes)
            return;
        // When the record is already in edit, settling is skipped and the edit stays open for a
        // later post.
        if (!onRecord)
            settle();
        {
            Busy busy(*this);
            recs.setTitle(key, bytes);
        }
        if (TTreeNode* renamed = model_->nodes().find(key)) {
            Syncing syncing(*this);
            // The node shows the bytes decoded back, so text cut to the field's limit looks the
            // same in the tree as in the record.
            model_->rename(renamed, ui::Text936::decode(bytes));
        }
    });
}

bool TDBTreeView::deleteNode(int64_t key) {
    if (!hasNode(key))
        return false;
    settle();
    // The node is looked up again because settling can change the tree or drop the node.
    TTreeNode* node = model_->nodes().find(key);
    if (!node)
        return false;
    std::vector<int64_t> keys;
    // Inserting at the front reverses the parent-first walk: 1, 5, 6 becomes 6, 5, 1. A delete
    // that fails part-way then leaves no child without its parent.
    for (const TTreeNode* n : TTreeNodes::subtree(node))
        keys.insert(keys.begin(), n->key);  // children before their parents
    runWrite([&] { records().remove(keys); });
    if (TTreeNode* gone = model_->nodes().find(key)) {
        Syncing syncing(*this);
        model_->remove(gone);
    }
    selectCurrentRecord();
    return true;
}

bool TDBTreeView::deleteCurrentNode() {
    std::optional<int64_t> selected = selectedKey();
    return selected && deleteNode(*selected);
}

bool TDBTreeView::moveNode(int64_t key, int64_t newParentKey) {
    auto& nodes = model_->nodes();
    // Key 0 stands for the root. A node counts as within itself, so moving 5 onto 5 is refused
    // just like moving it below its own child 6.
    auto allowed = [&] {
        const TTreeNode* node = nodes.find(key);
        const TTreeNode* target = newParentKey == 0 ? nodes.root() : nodes.find(newParentKey);
        return node && target && !TTreeNodes::isWithin(target, node);
    };
    if (!allowed())
        return false;
    settle();
    // Checked again because settling may have removed either node or changed who is below whom.
    if (!allowed())
        return false;
    // A move to the present parent writes nothing and still reports success.
    if (nodes.find(key)->parentKey != newParentKey)
        runWrite([&] { records().setParent(key, newParentKey); });
    if (TTreeNode* node = nodes.find(key)) {
        Syncing syncing(*this);
        model_->reparent(node, newParentKey);
    }
    selectCurrentRecord();
    return true;
}

std::optional<int64_t> TDBTreeView::copySubtree(int64_t key, int64_t targetParentKey) {
    auto& nodes = model_->nodes();
    auto known = [&] { return nodes.find(key) && (targetParentKey == 0 || nodes.find(targetParentKey)); };
    if (!known())
        return std::nullopt;
    settle();
    if (!known())
        return std::nullopt;
    // Keys and titles are taken before any write. Copying 1 below its own descendant 6 thus copies
    // three nodes, and the new ones are not walked in turn.
    std::vector<std::pair<int64_t, int64_t>> originals;
    std::vector<QString> titles;
    for (const TTreeNode* n : TTreeNodes::subtree(nodes.find(key))) {
        originals.emplace_back(n->key, n->parentKey);
        titles.push_back(n->text);
    }
    int64_t next = nodes.maxKey();
    std::vector<int64_t> copies;
    // The program's open document belongs to the current record: the copy leaves it there.
    const std::optional<int64_t> wasOn = records().currentKey();
    runWrite([&] {
        TTreeRecords recs = records();
        copies = recs.copy(originals, targetParentKey, [&] { return ++next; });
        if (wasOn)
            recs.locate(*wasOn);
    });
    {
        Syncing syncing(*this);
        std::unordered_map<int64_t, int64_t> copyOf;
        for (size_t i = 0; i < copies.size(); ++i) {
            // Copying 1, 5, 6 under 2 as 7, 8, 9 puts 7 under 2, 8 under 7 and 9 under 8. Parents
            // must precede their children in the list, or at() would throw.
            const int64_t parentKey = i == 0 ? targetParentKey : copyOf.at(originals[i].second);
            model_->add(copies[i], parentKey, titles[i]);
            copyOf[originals[i].first] = copies[i];
        }
    }
    selectCurrentRecord();
    // The first copy is that of the node the caller named.
    return copies.front();
}

bool TDBTreeView::dropNode(int64_t key, int64_t targetKey, bool copy) {
    return copy ? copySubtree(key, targetKey).has_value() : moveNode(key, targetKey);
}

}  // namespace dbtree
