/*
 * Answers a tool-tip event with the view's own tip at the pointer, and hides a tip still showing
 * when that text is empty.
 */
#include "platform/dbtree/ViewHint.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace dbview {

bool ShowViewHint(QAbstractItemView& view, QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    if (view.toolTip().isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), view.toolTip(), view.viewport());
    return true;
}

}  // namespace dbview
