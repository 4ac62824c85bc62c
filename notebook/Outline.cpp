/*
 * Fills the outline list from the editor's checkpoints, adds headings and scrolls to them. Row n
 * of the list stands for checkpoint n, so a jump goes by row and not by name.
 */
#include "notebook/Outline.h"

#include <QListWidget>

#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/Prompts.h"

void TOutline::RebuildOutline() {
    w_.lstPoint->clear();
    for (const TRVCheckpointInfo& c : w_.editor->checkpoints())
        w_.lstPoint->addItem(c.name);
}

void TOutline::InsertHeading(const std::function<void()>& save) {
    const QString proposal = w_.editor->hasSelection() ? w_.editor->selectedText() : QString();
    const std::optional<QString> heading = ui::Prompts::instance().inputText(
        QStringLiteral("大纲设置"), QStringLiteral("请输入大纲标题     "), proposal);
    if (!heading)
        return;
    w_.editor->setCheckpointAtCaret(*heading, QStringLiteral("1"));
    save();
    // The list is rebuilt from the editor, which puts the new heading at its place in the document
    // and not at the end.
    RebuildOutline();
}

void TOutline::JumpToSelected() {
    const int row = w_.lstPoint->currentRow();
    if (row < 0)
        return;
    const int y = w_.editor->checkpointY(row);
    if (y < 0)
        return;
    const int step = w_.editor->verticalScrollStep();
    // Integer division rounds down to a whole scroll step: y 130 with step 20 gives 120.
    w_.editor->scrollToPosition(y / step * step);
}
