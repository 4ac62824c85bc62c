/*
 * Builds the four handlers over the same widgets and routes the signals of the editor, the column
 * group and the outline list to them.
 */
#include "notebook/Notebook.h"

#include <QListWidget>

#include "notebook/ColumnGroup.h"
#include "platform/richedit/RichViewEdit.h"

// Each handler takes references to those built before it, so the declaration order of the members
// in the class has to stay outline, documents, columns, tree.
TNotebook::TNotebook(const TNotebookWidgets& w)
    : outline(w), documents(w, outline), columns(w, documents), tree(w, documents, columns), w_(w) {
    QObject::connect(w.editor, &TCustomRichView::changed, [this] { documents.EditorChanged(); });
    QObject::connect(w.rg1, &TColumnGroup::itemClicked, [this](int) { columns.ColumnSelected(); });
    QObject::connect(w.lstPoint, &QListWidget::itemClicked, [this] { outline.JumpToSelected(); });
}

void TNotebook::InsertHeading() {
    outline.InsertHeading([this] { documents.SaveCurrentDocument(); });
}
