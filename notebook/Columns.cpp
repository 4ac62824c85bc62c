/*
 * Fills the column group from the field list, switches the shown document when another column is
 * picked, and marks the columns that have text. The item texts are the shared state: they hold the
 * column name, and the marker is stripped again whenever the name is needed.
 */
#include "notebook/Columns.h"

#include "datamodule/NotebookSchema.h"
#include "datamodule/Tdm.h"
#include "notebook/ColumnGroup.h"
#include "notebook/DocumentIO.h"
#include "notebook/Documents.h"
#include "platform/dbtree/ViewErrors.h"
#include "platform/ui/Text936.h"

namespace s = notebook::schema;

void TColumns::FillColumns() {
    TColumnGroup& rg1 = *w_.rg1;
    rg1.clearItems();
    tome::TTomeTable& list = w_.dm->ttFieldList;
    list.Close();
    list.Open();
    try {
        for (list.First(); !list.Eof(); list.Next()) {
            if (!list.FieldByName(s::kFieldShown)->AsBoolean())
                continue;
            const QString name = ui::Text936::decode(list.FieldByName(s::kFieldName)->AsString());
            rg1.addItem(name.left(name.size() - s::kFieldNameSuffixLength));
        }
    } catch (...) {
        // The list is closed on the error path too, before the exception goes on to the caller.
        list.Close();
        throw;
    }
    list.Close();
}

void TColumns::ColumnSelected() {
    // Saving comes first; if it returns false, the other column's document is not shown.
    if (!documents_.SaveIfModified())
        return;
    documents_.ShowColumnDocument();
    documents_.FocusTreeThenEditor();
}

void TColumns::MarkColumns() {
    documents_.clearOwner();
    TColumnGroup& rg1 = *w_.rg1;
    for (int i = 0; i < rg1.count(); ++i) {
        const QString name = TColumnGroup::ColumnNameOf(rg1.itemText(i));
        try {
            // The plain name is set before the check, so a column whose check fails ends up
            // unmarked. The catch inside the loop lets the remaining columns still be marked.
            rg1.setItemText(i, name);
            if (TDocumentIO::ShowsText(w_.dm->ttTree, name))
                rg1.setItemText(i, name + QLatin1Char('*'));
        } catch (...) {
            w_.addMemoLine(dbview::ErrorMessage(std::current_exception()));
        }
    }
}
