// The nodes of a data-bound tree, held in memory: one node per record, linked to its
// parent by the parent key, siblings sorted by text (locale collation, then key).
// Records whose parent is 0, missing, the record itself or part of a cycle are shown at
// the top level, so that no record is ever hidden.
#pragma once

#include <QCollator>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace dbtree {

struct TTreeNode {
    int64_t key = 0;
    int64_t parentKey = 0;  // as stored in the record
    QString text;
    QCollatorSortKey sortKey;
    TTreeNode* parent = nullptr;  // the invisible root for top-level nodes
    std::vector<TTreeNode*> children;
    int row = 0;   // position among the parent's children
    int mark = 0;  // used while building

    TTreeNode(int64_t k, int64_t p, QString t, QCollatorSortKey s)
        : key(k), parentKey(p), text(std::move(t)), sortKey(std::move(s)) {}
    // The key children of this node store as their parent (0 for the root).
    int64_t ownKey() const { return parent ? key : 0; }
};

class TTreeNodes {
  public:
    struct Record {
        int64_t key;
        int64_t parentKey;
        QString text;
    };

    TTreeNodes();
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    // Replaces every node by the records; a later record with a key already seen is dropped.
    void build(const std::vector<Record>& records);
    void clear();

    TTreeNode* root() { return &root_; }
    const TTreeNode* root() const { return &root_; }
    int count() const { return static_cast<int>(byKey_.size()); }
    TTreeNode* find(int64_t key) const;
    // The node a parent key stands for: the root for 0 or an unknown key.
    TTreeNode* parentFor(int64_t parentKey);
    int64_t maxKey() const { return maxKey_; }

    // Where a node of this text and key goes among `parent`'s children, leaving `ignore`
    // (the node being moved or renamed) out of the count.
    int sortedRow(const TTreeNode* parent, const QString& text, int64_t key,
                  const TTreeNode* ignore = nullptr) const;

    // Structure changes; the caller tells its views before (rows come from sortedRow).
    TTreeNode* insert(TTreeNode* parent, int row, int64_t key, int64_t parentKey, const QString& text);
    void move(TTreeNode* node, TTreeNode* newParent, int row);
    void rename(TTreeNode* node, const QString& text);
    // Removes the node with everything below it.
    void remove(TTreeNode* node);

    // Whether `node` is `ancestor` or lies below it.
    static bool isWithin(const TTreeNode* node, const TTreeNode* ancestor);
    // The node and everything below it, each node before its children.
    static std::vector<TTreeNode*> subtree(TTreeNode* node);

  private:
    bool before(const TTreeNode& a, const TTreeNode& b) const;
    static void renumber(TTreeNode* parent, int from = 0);
    void sortChildren(TTreeNode* parent);

    QCollator collator_;
    TTreeNode root_;
    std::unordered_map<int64_t, std::unique_ptr<TTreeNode>> byKey_;
    int64_t maxKey_ = 0;
};

}  // namespace dbtree
