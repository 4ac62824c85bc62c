/*
 * A read-only text box whose menu and double click share one copy routine.
 */
#include "datamodule/HistoryMemo.h"

#include <QAction>

THistoryMemo::THistoryMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("meminfo");
    setReadOnly(true);
    // With this policy Qt builds the menu from the widget's own actions.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* clearAll = new QAction(QStringLiteral("文本清空"), this);
    auto* copy = new QAction(QStringLiteral("全选复制(双击)"), this);
    connect(clearAll, &QAction::triggered, this, &QPlainTextEdit::clear);
    connect(copy, &QAction::triggered, this, [this] { copyAll(); });
    addActions({clearAll, copy});
}

void THistoryMemo::copyAll() {
    selectAll();
    copy();
}

void THistoryMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class is not called, so its word selection cannot replace the full one.
    event->accept();
    copyAll();
}
