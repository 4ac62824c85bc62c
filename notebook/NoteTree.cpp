/*
 * Turns events of the tree view and the node commands into changes of the node table and of the
 * document in the editor. View and commands share one table, whose current record is the selected
 * node. A selection change first stores a modified document and can be refused there; after it,
 * NodeSelected refreshes the status panels, the column marks and the document. The insert and
 * delete commands call NodeSelected themselves once the tree has changed, except when the first
 * node of an empty table is added.
 */
#include "notebook/NoteTree.h"

#include "datamodule/NotebookSchema.h"
#include "datamodule/Settings.h"
#include "datamodule/StatusPanels.h"
#include "datamodule/Tdm.h"
#include "notebook/ColumnGroup.h"
#include "notebook/Columns.h"
#include "notebook/Documents.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dbtree/DBTreeView.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/Prompts.h"

namespace s = notebook::schema;

TNoteTree::TNoteTree(const TNotebookWidgets& w, TDocuments& documents, TColumns& columns)
    : w_(w), documents_(documents), columns_(columns) {
    dbtree::TDBTreeView& tree = *w_.tree;
    tree.setKeyField("Pr_id");
    tree.setParentField("Pr_parent");
    tree.setListField("Pr_name");
    tree.setDataSource(&w_.dm->dsTree);
    tree.setToolTip(QString::fromUtf8(kHint));
    // Staying on the document keeps the selection where it is.
    tree.OnBeforeSelectionChange = [this] {
        if (!documents_.SaveIfModified())
            dataset::Abort();
    };
    tree.OnAfterSelectionChange = [this] { NodeSelected(); };
    // A click that moved the selection has run the actions through the change already.
    tree.OnNodeClick = [this](bool selectionMoved) {
        if (!selectionMoved)
            NodeSelected();
    };
}

void TNoteTree::NodeSelected() {
    tome::TTomeTable& table = w_.dm->ttTree;
    // A click on the node already selected arrives here without OnBeforeSelectionChange, so the
    // save has to be asked for here too. If it is refused, nothing is refreshed and the editor
    // keeps its document.
    if (!documents_.SaveIfModified())
        return;
    if (!table.Active() || table.IsEmpty()) {
        documents_.ShowNoDocument();
        return;
    }
    w_.status->setPanelText(
        TStatusPanels::NodeId,
        QStringLiteral("节点ID:  ") + QString::number(table.FieldByName(s::kNodeId)->AsInteger()));
    w_.status->setPanelText(TStatusPanels::Version,
                            QStringLiteral("当前数据库版本:") + w_.settings->ReadSetting(6));
    // With no column chosen yet, the first one is taken. ColumnSelected is otherwise run by a
    // click on the group, so it is called directly here.
    if (w_.rg1->itemIndex() < 0 && w_.rg1->count() > 0) {
        w_.rg1->setItemIndex(0);
        columns_.ColumnSelected();
    }
    columns_.MarkColumns();
    documents_.ShowColumnDocument();
}

std::optional<int64_t> TNoteTree::currentKey() const {
    // The selected node is the table's current record.
    const tome::TTomeTable& table = w_.dm->ttTree;
    // A table with records is not enough: without a selected node the result is empty too.
    // InsertSibling then inserts at the top level, and InsertChild does nothing.
    if (!table.Active() || table.IsEmpty() || !w_.tree->selectedKey())
        return std::nullopt;
    return table.FieldByName(s::kNodeId)->AsInteger();
}

void TNoteTree::ExpandAll() {
    w_.tree->expandAll();
}

void TNoteTree::CollapseAll() {
    w_.tree->collapseAll();
}

void TNoteTree::MoveToTop() {
    w_.tree->finishTitleEdit();
    tome::TTomeTable& table = w_.dm->ttTree;
    if (!table.Active() || table.IsEmpty())
        return;
    table.Edit();
    // Parent 0 marks a top-level node.
    table.FieldByName(s::kNodeParent)->SetAsInteger(0);
    table.Post();
}

void TNoteTree::MoveUp() {
    w_.tree->finishTitleEdit();
    dbtree::TDBTreeView& tree = *w_.tree;
    const std::optional<int64_t> key = tree.selectedKey();
    if (!key)
        return;
    // A missing parent and parent 0 both mean the top level, where there is nothing above to move
    // to.
    const int64_t parent = tree.parentKeyOf(*key).value_or(0);
    if (parent == 0)
        return;
    // Node 9 under 7 under 3 goes under 3. If 7 is itself at the top level, the new parent is 0
    // and 9 becomes a top-level node.
    tree.moveNode(*key, tree.parentKeyOf(parent).value_or(0));
}

void TNoteTree::InsertSibling() {
    w_.tree->finishTitleEdit();
    tome::TTomeTable& table = w_.dm->ttTree;
    if (!table.Active())
        return;
    if (table.IsEmpty()) {
        // The first node is written straight to the table with key 1 and parent 0; no title editor
        // is opened on it.
        table.Append();
        table.FieldByName(s::kNodeId)->SetAsInteger(1);
        table.FieldByName(s::kNodeParent)->SetAsInteger(0);
        table.Post();
        return;
    }
    const std::optional<int64_t> current = currentKey();
    if (!documents_.SaveIfModified())
        return;
    w_.tree->insertNode(current ? w_.tree->parentKeyOf(*current).value_or(0) : 0);
    w_.tree->editCurrentNode();
    NodeSelected();
}

void TNoteTree::InsertChild() {
    w_.tree->finishTitleEdit();
    const std::optional<int64_t> parent = currentKey();
    if (!parent || !documents_.SaveIfModified())
        return;
    w_.tree->insertNode(*parent);
    w_.tree->editCurrentNode();
    NodeSelected();
}

void TNoteTree::DeleteNode() {
    w_.tree->finishTitleEdit();
    dbtree::TDBTreeView& tree = *w_.tree;
    const std::optional<int64_t> key = tree.selectedKey();
    if (!key)
        return;
    const QString question = QStringLiteral("确认要删除当前节点吗?\r\n当前节点：") + tree.nodeText(*key);
    if (!ui::Prompts::instance().confirm(question, ui::DefaultButton::Yes))
        return;
    tree.deleteNode(*key);
    afterDelete();
}

void TNoteTree::afterDelete() {
    // The editor's document belonged to a deleted node: it must never be stored into the
    // node that is current now.
    documents_.clearOwner();
    documents_.discardChanges();
    // This call starts with SaveIfModified, so the owner and the pending changes have to be
    // dropped before it.
    NodeSelected();
}

void TNoteTree::EditNode() {
    w_.tree->editCurrentNode();
}
