/*
 * Checks that build keeps each distinct record reachable and that sorting, moving and row lookup
 * agree on the order of siblings.
 */
#include "platform/dbtree/TreeNodes.h"

#include <gtest/gtest.h>

namespace dbtree {
namespace {

std::vector<int64_t> keys(const TTreeNode* parent) {
    std::vector<int64_t> result;
    for (const TTreeNode* child : parent->children)
        result.push_back(child->key);
    return result;
}

TEST(TreeNodes, RecordsThatWouldBeHiddenAreShownAtTheTopLevel) {
    TTreeNodes nodes;
    // The walk starts at 3, so the cycle is cut there: 3 goes to the top level, with 4 below it
    // and 6 below 4.
    nodes.build({{1, 0, "root"},
                 {2, 2, "self"},
                 {3, 4, "cycle a"},
                 {4, 3, "cycle b"},
                 {5, 77, "orphan"},
                 {6, 4, "below cycle"},
                 {1, 5, "duplicate key"}});
    EXPECT_EQ(nodes.count(), 6);
    const auto top = keys(nodes.root());
    EXPECT_EQ(top.size(), 4u);  // root, self, one node of the cycle, orphan
    for (int64_t k : {1, 2, 5})
        EXPECT_NE(std::find(top.begin(), top.end(), k), top.end()) << k;
    // Every node is reachable from the root.
    EXPECT_EQ(TTreeNodes::subtree(nodes.root()).size(), 7u);
    // The first record with key 1 wins over the later duplicate.
    EXPECT_EQ(nodes.find(1)->text, "root");
}

TEST(TreeNodes, SiblingsSortByTextThenKeyAndMovesKeepRowsNumbered) {
    TTreeNodes nodes;
    nodes.build({{3, 0, "b"}, {1, 0, "b"}, {2, 0, "a"}, {4, 0, "C"}});
    // Both "b" nodes tie on text, so key 1 precedes 3; "C" comes last because case is ignored.
    EXPECT_EQ(keys(nodes.root()), (std::vector<int64_t>{2, 1, 3, 4}));
    TTreeNode* moved = nodes.find(2);
    nodes.move(moved, nodes.find(4), 0);
    EXPECT_EQ(keys(nodes.root()), (std::vector<int64_t>{1, 3, 4}));
    for (const TTreeNode* child : nodes.root()->children)
        EXPECT_EQ(nodes.root()->children[static_cast<size_t>(child->row)], child);
    // "bb" sorts after the two "b" nodes and before "C", hence row 2.
    EXPECT_EQ(nodes.sortedRow(nodes.root(), "bb", 9), 2);
    EXPECT_TRUE(TTreeNodes::isWithin(moved, nodes.find(4)));
}

}  // namespace
}  // namespace dbtree
