/*
 * Allocates each node separately, so pointers between nodes stay valid as the list grows.
 */
#include "engine/FilterNode.h"

namespace tome {

TExprNode* TExprNodes::NewNode(TExprNodeKind kind, dataset::TFieldType type) {
    auto node = std::make_unique<TExprNode>();
    node->Kind = kind;
    node->DataType = type;
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

}  // namespace tome
