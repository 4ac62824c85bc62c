// Dragging a node: a drop onto a node makes the dragged one its last child, a drop on
// empty space makes it a top-level node; Ctrl held at the drop copies instead.
#include <QDrag>
#include <QDropEvent>

#include "platform/dbtree/DBTreeView.h"

namespace dbtree {

// --- drag and drop

int64_t TDBTreeView::dropTarget(const QPoint& pos) const {
    const TTreeNode* node = model_->nodeOf(indexAt(pos));
    return node ? node->key : 0;
}

void TDBTreeView::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    QMimeData* data = index.isValid() ? model_->mimeData({index}) : nullptr;
    if (!data)
        return;
    // The drop does all the work; what exec returns is of no further use.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void TDBTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (!model_->draggedKey(event->mimeData())) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
}

void TDBTreeView::dragMoveEvent(QDragMoveEvent* event) {
    std::optional<int64_t> key = model_->draggedKey(event->mimeData());
    if (!key) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event);  // scrolling and the drop indicator
    const bool copy = event->modifiers() & Qt::ControlModifier;
    const TTreeNode* target = model_->nodes().find(dropTarget(event->position().toPoint()));
    if (!copy && target && TTreeNodes::isWithin(target, model_->nodes().find(*key))) {
        event->ignore();
        return;
    }
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void TDBTreeView::dropEvent(QDropEvent* event) {
    std::optional<int64_t> key = model_->draggedKey(event->mimeData());
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (!key) {
        event->ignore();
        return;
    }
    // Ctrl held at the drop copies, whatever action the platform proposes.
    const bool copy = event->modifiers() & Qt::ControlModifier;
    const int64_t target = dropTarget(event->position().toPoint());
    bool done = false;
    dbview::RunGuarded(errorHandler_, [&] { done = dropNode(*key, target, copy); });
    if (!done) {
        event->ignore();
        return;
    }
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

}  // namespace dbtree
