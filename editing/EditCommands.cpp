/*
 * Routes undo, redo, copy and select all to the widget that last held the window's focus. Undo and
 * redo share one dispatcher, which is given a member function for each of the two editors. Copy
 * falls back to the note editor, while select all looks at the shown tab before it looks at the
 * focus.
 */
#include "editing/EditCommands.h"

#include <QPlainTextEdit>

#include "platform/codeedit/TSynEdit.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// The control, or the one of its parents, of type T (a scroll area's viewport, an inner
// editor).
template <typename T>
T* activeOf(QWidget* control) {
    for (QWidget* w = control; w; w = w->parentWidget()) {
        if (auto* found = qobject_cast<T*>(w))
            return found;
    }
    return nullptr;
}

}  // namespace

// The null test on active matters: with no focus and no SQL editor set, both sides of the
// comparison would be null and the call would go through a null pointer.
void TEditCommands::inActiveEditor(void (TRichViewEdit::*note)(), void (QPlainTextEdit::*sqlStep)()) {
    QWidget* active = w_.activeControl();
    if (activeOf<TCustomRichView>(active))
        (w_.editor->*note)();
    else if (active && activeOf<TSynEdit>(active) == w_.sqlEditor)
        (w_.sqlEditor->*sqlStep)();
}

void TEditCommands::tbUnDoClick() {
    inActiveEditor(&TRichViewEdit::undo, &QPlainTextEdit::undo);
}

void TEditCommands::tbReDoClick() {
    inActiveEditor(&TRichViewEdit::redo, &QPlainTextEdit::redo);
}

void TEditCommands::ToolButton10Click() {
    QWidget* active = w_.activeControl();
    // A TSynEdit is itself a QPlainTextEdit, so the memo branch has to rule the SQL editor out. If
    // that editor has the focus but its tab is hidden, the note editor is copied.
    if (active && activeOf<TSynEdit>(active) == w_.sqlEditor && w_.sqlEditorShown())
        w_.sqlEditor->copy();
    else if (auto* memo = activeOf<QPlainTextEdit>(active); memo && memo != w_.sqlEditor)
        memo->copy();
    else
        w_.editor->copy();
}

void TEditCommands::menuSelectAllClick() {
    QWidget* active = w_.activeControl();
    if (w_.noteEditorShown()) {
        if (activeOf<TCustomRichView>(active)) {
            w_.editor->selectAll();
            if (w_.editor->focusPolicy() != Qt::NoFocus && w_.editor->isEnabled())
                w_.editor->setFocus();
            w_.editor->viewport()->update();
        } else if (auto* memo = activeOf<QPlainTextEdit>(active)) {
            memo->selectAll();
        }
    } else if (w_.sqlEditorShown()) {
        w_.sqlEditor->selectAll();
    }
}
