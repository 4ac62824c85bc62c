/*
 * Tells which tab is in front and which widget last had the focus, answering false or null while a
 * pointer it needs is unset.
 */
#include "editing/EditingWidgets.h"

#include <QTabWidget>

#include "platform/codeedit/TSynEdit.h"
#include "platform/richedit/RichViewEdit.h"

bool TEditingWidgets::noteEditorShown() const {
    return pgc2 && editor && pgc2->currentWidget() == editor;
}

bool TEditingWidgets::sqlEditorShown() const {
    return pgc2 && sqlEditor && pgc2->currentWidget() == sqlEditor;
}

QWidget* TEditingWidgets::activeControl() const {
    return window ? window->focusWidget() : nullptr;
}
