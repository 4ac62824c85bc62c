/*
 * Holds the tree in memory: byKey_ owns the nodes, while parent and children are plain pointers
 * among them and the embedded root_. build creates, links, un-cycles and sorts the nodes; insert,
 * move, rename and remove then change them one at a time. Each node caches its row, which move and
 * remove use as an index, so a change to a child list is followed by a renumbering. insert and
 * move take the row as given: the caller gets it from sortedRow first.
 */
#include "platform/dbtree/TreeNodes.h"

#include <algorithm>

namespace dbtree {

namespace {

// The user's collation; the C locale compares plain code units, whatever the case
// setting, so the neutral collation stands in for it.
QCollator makeCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}  // namespace

TTreeNodes::TTreeNodes() : collator_(makeCollator()), root_(0, 0, QString(), collator_.sortKey(QString())) {}

void TTreeNodes::clear() {
    root_.children.clear();
    byKey_.clear();
    maxKey_ = 0;
}

TTreeNode* TTreeNodes::find(int64_t key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second.get();
}

TTreeNode* TTreeNodes::parentFor(int64_t parentKey) {
    // 0 is not looked up, so even a record whose key is 0 never gets children.
    TTreeNode* node = parentKey == 0 ? nullptr : find(parentKey);
    return node ? node : &root_;
}

bool TTreeNodes::before(const TTreeNode& a, const TTreeNode& b) const {
    int c = a.sortKey.compare(b.sortKey);
    // The key breaks ties, so siblings with equal text get a fixed order although std::sort is not
    // stable.
    return c != 0 ? c < 0 : a.key < b.key;
}

void TTreeNodes::renumber(TTreeNode* parent, int from) {
    for (size_t i = static_cast<size_t>(from); i < parent->children.size(); ++i)
        parent->children[i]->row = static_cast<int>(i);
}

void TTreeNodes::sortChildren(TTreeNode* parent) {
    std::sort(parent->children.begin(), parent->children.end(),
              [this](const TTreeNode* a, const TTreeNode* b) { return before(*a, *b); });
    renumber(parent);
}

void TTreeNodes::build(const std::vector<Record>& records) {
    clear();
    std::vector<TTreeNode*> order;
    order.reserve(records.size());
    byKey_.reserve(records.size());
    for (const Record& r : records) {
        if (byKey_.count(r.key))
            continue;
        auto node = std::make_unique<TTreeNode>(r.key, r.parentKey, r.text, collator_.sortKey(r.text));
        order.push_back(node.get());
        byKey_.emplace(r.key, std::move(node));
        maxKey_ = std::max(maxKey_, r.key);
    }
    // Linking needs a second pass, since a record may come before its parent. A record naming
    // itself goes to the root here; parentFor would return the node itself.
    for (TTreeNode* node : order) {
        TTreeNode* parent = node->parentKey == node->key ? &root_ : parentFor(node->parentKey);
        node->parent = parent;
        parent->children.push_back(node);
    }
    // Nodes on a cycle of parent links are unreachable from the root: walk up from each
    // node (marking what was seen) and cut the cycle at the node where it closes.
    // Marks: 0 not seen, 1 on the current path, 2 settled.
    std::vector<TTreeNode*> path;
    // With 3 -> 4 and 4 -> 3, the walk from 3 marks 3 and 4 and meets 3 again: 3 moves to the top
    // level and 4 stays below it.
    for (TTreeNode* start : order) {
        path.clear();
        TTreeNode* node = start;
        while (node != &root_ && node->mark == 0) {
            node->mark = 1;
            path.push_back(node);
            node = node->parent;
        }
        if (node != &root_ && node->mark == 1) {
            auto& siblings = node->parent->children;
            // Rows are not numbered until the sort below, so the node has to be searched for.
            siblings.erase(std::find(siblings.begin(), siblings.end(), node));
            node->parent = &root_;
            root_.children.push_back(node);
        }
        // Later walks stop at a settled node, so each node is put on a path only once.
        for (TTreeNode* n : path)
            n->mark = 2;
    }
    // Sorting comes after the cuts, which append to the root's children; it also gives the nodes
    // their first valid rows.
    sortChildren(&root_);
    for (TTreeNode* node : order)
        if (!node->children.empty())
            sortChildren(node);
}

int TTreeNodes::sortedRow(const TTreeNode* parent, const QString& text, int64_t key,
                          const TTreeNode* ignore) const {
    TTreeNode probe(key, 0, text, collator_.sortKey(text));
    int row = 0;
    // Counting, unlike a binary search, still gives the right row when `ignore` is out of order
    // after a rename.
    for (const TTreeNode* child : parent->children)
        if (child != ignore && before(*child, probe))
            ++row;
    return row;
}

TTreeNode* TTreeNodes::insert(TTreeNode* parent, int row, int64_t key, int64_t parentKey,
                              const QString& text) {
    auto owned = std::make_unique<TTreeNode>(key, parentKey, text, collator_.sortKey(text));
    TTreeNode* node = owned.get();
    // The key must be new: assigning over an existing one would destroy a node that its parent
    // still lists.
    byKey_[key] = std::move(owned);
    maxKey_ = std::max(maxKey_, key);
    node->parent = parent;
    parent->children.insert(parent->children.begin() + row, node);
    renumber(parent, row);
    return node;
}

// `row` counts the new siblings without the node itself, as sortedRow does with `ignore`. Within
// one parent, moving a in a, b, c to row 1 gives b, a, c. The new parent must not lie within the
// node; isWithin tells.
void TTreeNodes::move(TTreeNode* node, TTreeNode* newParent, int row) {
    TTreeNode* oldParent = node->parent;
    oldParent->children.erase(oldParent->children.begin() + node->row);
    renumber(oldParent, node->row);
    node->parent = newParent;
    newParent->children.insert(newParent->children.begin() + row, node);
    renumber(newParent, row);
}

// Refreshes the sort key but not the position; the caller moves the node if its sorted row
// changed.
void TTreeNodes::rename(TTreeNode* node, const QString& text) {
    node->text = text;
    node->sortKey = collator_.sortKey(text);
}

void TTreeNodes::remove(TTreeNode* node) {
    TTreeNode* parent = node->parent;
    const int row = node->row;
    // Collected first, because erasing from byKey_ destroys the nodes and the child lists that
    // lead to the rest.
    std::vector<TTreeNode*> doomed = subtree(node);
    parent->children.erase(parent->children.begin() + row);
    renumber(parent, row);
    for (TTreeNode* n : doomed)
        byKey_.erase(n->key);
}

bool TTreeNodes::isWithin(const TTreeNode* node, const TTreeNode* ancestor) {
    for (; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

std::vector<TTreeNode*> TTreeNodes::subtree(TTreeNode* node) {
    std::vector<TTreeNode*> nodes{node};
    // Goes by index because push_back may reallocate the vector. Read backwards, the result has
    // children before their parents.
    for (size_t i = 0; i < nodes.size(); ++i)
        for (TTreeNode* child : nodes[i]->children)
            nodes.push_back(child);
    return nodes;
}

}  // namespace dbtree
