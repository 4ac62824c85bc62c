/*
 * Resolves names against the row source while parsing. A field node takes its type and number from
 * the source, and an unknown name raises instead of giving a node.
 */
#include "engine/FilterParser.h"

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

TExprNode* TFilterParser::NewFieldNode(const std::string& name) {
    TFilterFieldInfo info;
    if (!source_.FindFilterField(name, info))
        dataset::DatabaseErrorFmt(dataset::msg::SFieldNotFound, name);
    TExprNode* node = Nodes().NewNode(enField, info.DataType);
    node->FieldNo = info.FieldNo;
    return node;
}

bool TFilterParser::IsFieldName(const std::string& name) const {
    TFilterFieldInfo info;
    return source_.FindFilterField(name, info);
}

}  // namespace tome
